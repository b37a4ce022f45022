import GithubSlugger from 'github-slugger';

function decoded(fragment: string): string {
  try {
    return decodeURIComponent(fragment);
  } catch {
    return fragment;
  }
}

/** A heading's text as GitHub makes its id from it: an emoji counts as its shortcode. */
function headingSource(heading: Element): string {
  if (!heading.querySelector('.emoji[data-shortcode]')) return heading.textContent ?? '';
  const copy = heading.cloneNode(true) as Element;
  for (const emoji of copy.querySelectorAll('.emoji[data-shortcode]')) {
    emoji.replaceWith(`:${emoji.getAttribute('data-shortcode')}:`);
  }
  return copy.textContent ?? '';
}

/**
 * The heading of `article` whose id on GitHub would be `id`. READMEs link their own contents
 * by those ids, which keep every hyphen ("a / b" is "a--b") where the viewer's ids collapse
 * nothing and drop different characters; repeated headings are counted in document order, as
 * GitHub counts them.
 */
function headingByGithubId(article: Element, id: string): Element | null {
  const slugger = new GithubSlugger();
  for (const heading of article.querySelectorAll('h1, h2, h3, h4, h5, h6')) {
    if (slugger.slug(headingSource(heading)) === id) return heading;
  }
  return null;
}

/** The first element of `article` named `name` (an `<a name="…">` anchor of older Markdown). */
function elementByName(article: Element, name: string): Element | null {
  for (const element of article.querySelectorAll('[name]')) {
    if (element.getAttribute('name') === name) return element;
  }
  return null;
}

/**
 * Where a `#` link of the document leads: the element with that id, else the heading that
 * has it as its GitHub id, else the element of that name. Nothing when none matches.
 */
export function fragmentTarget(fragment: string, article: Element): Element | null {
  const doc = article.ownerDocument;
  const name = decoded(fragment);
  const byId = doc.getElementById(fragment) ?? doc.getElementById(name);
  if (byId) return byId;
  if (name === '') return null;
  return headingByGithubId(article, name.toLowerCase()) ?? elementByName(article, name);
}
