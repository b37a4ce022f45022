// Save, HTML export, rich copy, capture, PDF and DOCX live here.
export {};
