/**
 * Appends one prepared group to the article. A text node at the end of the article and one
 * at the start of the group are one text node in an article filled in one piece; they are
 * merged so that search, which looks at one text node at a time, finds the same matches.
 */
export function appendGroup(article: ParentNode, group: DocumentFragment): void {
  const before = article.lastChild;
  const first = group.firstChild;
  if (before?.nodeType === Node.TEXT_NODE && first?.nodeType === Node.TEXT_NODE) {
    (before as Text).appendData(first.textContent ?? '');
    first.remove();
  }
  article.append(group);
}
