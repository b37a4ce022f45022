# skvo_embed_text(input output namespace function): generates a source
# defining `std::string_view namespace::function()` with the file's bytes, so
# text assets (the bridge shim, the configuration) stay real files in the repo.
set(SKVO_EMBED_TEXT_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/embed_text_file.cmake)
function(skvo_embed_text input output namespace function)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -DNAMESPACE=${namespace}
            -DFUNCTION=${function} -P ${SKVO_EMBED_TEXT_SCRIPT}
    DEPENDS ${input} ${SKVO_EMBED_TEXT_SCRIPT}
    COMMENT "Embedding ${input}" VERBATIM)
endfunction()
