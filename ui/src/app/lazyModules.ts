// The article's fill step pulls in the whole renderer (parser, math, highlighting) and the
// exports pull in the PDF, DOCX and capture libraries; neither is needed for the first screen,
// so both load on first use and the home screen comes up from a small entry chunk.
export const loadLiveArticle = () => import('../article/liveArticle');
// Preparing article markup alone, without filling an article (the warm-up after start).
export const loadArticleEnrichment = () => import('../article/enrich');
// Rendering runs in a worker; the page side of it (assembling and sanitising its blocks) loads
// on first use.
export const loadRendering = () => import('../render/offThread');
export const loadExports = () => import('../export');
