// KaTeX writes every formula a second time as MathML for screen readers, with the TeX source
// in an annotation. DOMPurify does not allow `semantics` and `annotation` in general and
// would keep their text loose inside `math`, where it is read out after the formula; they
// stay here where KaTeX put them and nowhere else.

export const KATEX_MATHML_TAGS = ['semantics', 'annotation'] as const;

function isKatexMath(element: Element | null): boolean {
  return (
    element?.localName === 'math' &&
    element.parentElement?.localName === 'span' &&
    element.parentElement.classList.contains('katex-mathml')
  );
}

/** False for a `semantics` or `annotation` element that is not where KaTeX writes one. */
export function keepsKatexMathml(node: Node, tagName: string): boolean {
  if (tagName !== 'semantics' && tagName !== 'annotation') return true;
  const element = node as Element;
  const parent = element.parentElement;
  if (tagName === 'semantics') return isKatexMath(parent);
  return (
    parent?.localName === 'semantics' &&
    isKatexMath(parent.parentElement) &&
    element.getAttribute('encoding') === 'application/x-tex'
  );
}
