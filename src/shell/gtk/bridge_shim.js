// Injected at document start, before any page script: the page's only door
// to the host. It runs outside the page's script policy, so it stays small.
// The host wraps it in a scope that defines __SKVO_SHIM_CONFIG__ (names and
// link schemes from the host's one bridge contract), so nothing here spells
// its own copy of them.
/* global __SKVO_SHIM_CONFIG__ */
((config) => {
  'use strict';
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers[config.handler];
  if (!channel || window.__SKVO_IPC__) return;
  const post = channel.postMessage.bind(channel);

  const asErrorText = (reason) =>
    typeof reason === 'string' ? reason : String((reason && reason.message) || reason);

  const invoke = (command, args) => {
    let sent;
    try {
      sent = post({ cmd: String(command), args: args === undefined ? {} : args });
    } catch (error) {
      return Promise.reject(asErrorText(error));
    }
    return sent.then(
      (text) => {
        const reply = typeof text === 'string' ? JSON.parse(text) : null;
        if (reply && reply.ok === true) return reply.value;
        throw reply && typeof reply.error === 'string' ? reply.error : 'invalid host reply';
      },
      (error) => {
        throw asErrorText(error);
      },
    );
  };

  const listeners = new Map();
  const listen = (event, handler) => {
    const name = String(event);
    if (!listeners.has(name)) listeners.set(name, new Set());
    const entry = (payload) => handler({ event: name, payload });
    listeners.get(name).add(entry);
    return Promise.resolve(() => {
      const set = listeners.get(name);
      if (set) set.delete(entry);
    });
  };

  // Called by the host with the payload as a JSON text.
  const dispatch = (event, payloadJson) => {
    const set = listeners.get(event);
    if (!set) return;
    const payload = JSON.parse(payloadJson);
    for (const entry of Array.from(set)) {
      try {
        entry(payload);
      } catch (error) {
        console.error('[SKVO] event handler failed', error);
      }
    }
  };

  const define = (name, value) =>
    Object.defineProperty(window, name, { value, writable: false, configurable: false });
  define('__SKVO_IPC__', Object.freeze({ invoke, listen }));
  define(config.dispatch, dispatch);

  // Native dialogs stand behind alert (fire and forget) and confirm (a promise).
  const messageArgs = (message) => ({ message: message === undefined ? '' : String(message) });
  window.alert = (message) => {
    invoke(config.message, messageArgs(message)).catch(() => {});
  };
  window.confirm = (message) =>
    invoke(config.confirm, messageArgs(message)).then(
      (answer) => answer === true,
      () => false,
    );

  // Links meant for a new context go to the system handler, never to the viewer.
  const systemLink = new RegExp(`^(?:${config.systemLinkSchemes.join('|')}):`, 'i');
  window.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const path = event.composedPath ? event.composedPath() : [];
    const link = path.find((node) => node instanceof HTMLAnchorElement);
    if (!link) return;
    const href = link.href;
    if (!href) return;
    const newContext = link.target === '_blank' || event.ctrlKey || event.shiftKey;
    if (!newContext || !systemLink.test(href)) return;
    event.preventDefault();
    invoke(config.openUrl, { url: href }).catch(() => {});
  });
})(__SKVO_SHIM_CONFIG__);
