const FORBIDDEN_ELEMENTS = 'script, iframe, object, embed, form, style';
// Browsers drop control characters and whitespace inside a scheme before resolving it.
// eslint-disable-next-line no-control-regex -- matching control characters is the point
const IGNORED_IN_SCHEME = /[\u0000-\u0020\u007f-\u00a0]/g;
const SCRIPT_SCHEME = /^(?:javascript|vbscript):/i;
// Attributes that browsers resolve as addresses, including SVG animation values that can
// rewrite one; a title or alt merely showing such text is harmless.
const URL_ATTRIBUTES = new Set([
  'href',
  'xlink:href',
  'src',
  'srcset',
  'action',
  'formaction',
  'data',
  'poster',
  'background',
  'cite',
  'codebase',
  'dynsrc',
  'lowsrc',
  'longdesc',
  'ping',
  'values',
  'from',
  'to',
  'by',
]);

export interface Finding {
  kind: 'element' | 'handler' | 'url';
  detail: string;
}

/** Everything in a live tree that could run script: forbidden elements, handlers, script URLs. */
export function findUnsafeMarkup(root: ParentNode): Finding[] {
  const findings: Finding[] = [];
  for (const element of root.querySelectorAll(FORBIDDEN_ELEMENTS)) {
    findings.push({ kind: 'element', detail: element.localName });
  }
  for (const element of root.querySelectorAll('*')) {
    for (const attribute of element.attributes) {
      const name = attribute.name.toLowerCase();
      if (name.startsWith('on')) {
        findings.push({ kind: 'handler', detail: `${element.localName}[${name}]` });
        continue;
      }
      if (!URL_ATTRIBUTES.has(name)) continue;
      if (SCRIPT_SCHEME.test(attribute.value.replace(IGNORED_IN_SCHEME, ''))) {
        findings.push({ kind: 'url', detail: `${element.localName}[${name}]=${attribute.value}` });
      }
    }
  }
  return findings;
}
