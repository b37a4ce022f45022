/** Shown once the reader is past this share of the document. */
export const BACK_TO_TOP_FROM = 0.25;

function scrollToTop() {
  const area =
    document.querySelector<HTMLElement>('.content') ??
    document.querySelector<HTMLElement>('.source');
  area?.scrollTo({ top: 0, behavior: 'smooth' });
}

export function BackToTop() {
  return (
    <button
      className="to-top no-print"
      title="回到顶部"
      aria-label="回到顶部"
      lang="zh"
      onClick={scrollToTop}
    >
      <span aria-hidden="true">↑</span>
    </button>
  );
}
