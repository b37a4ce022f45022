import DOMPurify, { type Config } from 'dompurify';

const CONFIG: Config = {
  ADD_ATTR: ['target', 'data-mermaid', 'data-src', 'id'],
  FORBID_TAGS: ['script', 'iframe', 'object', 'embed', 'form', 'style'],
  FORBID_ATTR: ['onerror', 'onload', 'onclick', 'onmouseover'],
  ALLOW_DATA_ATTR: true,
};

// A private instance keeps this configuration from leaking into other users of DOMPurify,
// and setting it once spares re-reading it on every render.
let purifier: ReturnType<typeof DOMPurify> | undefined;

function instance(): ReturnType<typeof DOMPurify> {
  if (!purifier) {
    purifier = DOMPurify(window);
    purifier.setConfig(CONFIG);
  }
  return purifier;
}

export function sanitizeHtml(html: string): string {
  return instance().sanitize(html);
}
