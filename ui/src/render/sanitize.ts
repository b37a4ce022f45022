import DOMPurify, { type Config } from 'dompurify';
import { keepsKatexMathml, KATEX_MATHML_TAGS } from './katexMathml';
import { IMAGE_ATTRIBUTES, withoutRemoteLoad } from './remoteCarriers';

const CONFIG: Config = {
  ADD_ATTR: ['target', 'data-mermaid', 'data-src', 'id'],
  ADD_TAGS: [...KATEX_MATHML_TAGS],
  FORBID_TAGS: ['script', 'iframe', 'object', 'embed', 'form', 'style'],
  // A download attribute would let a link save what it names without the reader asking.
  FORBID_ATTR: ['onerror', 'onload', 'onclick', 'onmouseover', 'download', ...IMAGE_ATTRIBUTES],
  ALLOW_DATA_ATTR: true,
  // The tree is finished below before it becomes text.
  RETURN_DOM: true,
};

type Purifier = ReturnType<typeof DOMPurify>;

// A private instance keeps this configuration from leaking into other users of DOMPurify,
// and setting it once spares re-reading it on every render.
let purifier: Purifier | undefined;

function instance(): Purifier {
  if (!purifier) {
    purifier = DOMPurify(window);
    purifier.setConfig(CONFIG);
    purifier.addHook('uponSanitizeElement', (node, data) => {
      if (!keepsKatexMathml(node, data.tagName)) node.parentNode?.removeChild(node);
    });
    purifier.addHook('uponSanitizeAttribute', (node, data) => {
      if (!data.keepAttr) return;
      const value = withoutRemoteLoad(node as Element, data.attrName, data.attrValue);
      if (value === null) data.keepAttr = false;
      else data.attrValue = value;
    });
  }
  return purifier;
}

/**
 * Gives each diagram placeholder the exact source of its diagram. DOMPurify drops attribute
 * values holding "-->" or "]>", as most flowcharts do; setting the value after the check lets
 * through only this render's own diagram sources, and nothing a document writes itself.
 */
function restoreDiagramSources(root: Element, diagrams: readonly string[]): void {
  if (diagrams.length === 0) return;
  for (const placeholder of root.querySelectorAll('div.mermaid-block[data-mermaid]')) {
    const index = Number(placeholder.getAttribute('data-mermaid'));
    if (Number.isInteger(index) && index >= 0 && index < diagrams.length) {
      placeholder.setAttribute('data-src', diagrams[index]);
    }
  }
}

/** Sanitised HTML; `diagrams` are the sources this render gave its diagram placeholders. */
export function sanitizeHtml(html: string, diagrams: readonly string[] = []): string {
  // With RETURN_DOM the result is the body of DOMPurify's own inert document, or null
  // where the markup leaves it no body (a frameset); the string form answers nothing then.
  const body = instance().sanitize(html) as unknown as HTMLElement | null;
  if (!body) return '';
  restoreDiagramSources(body, diagrams);
  return body.innerHTML;
}
