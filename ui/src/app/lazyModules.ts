// The article's fill step pulls in the whole renderer (parser, math, highlighting) and the
// exports pull in the PDF, DOCX and capture libraries; neither is needed for the first screen,
// so both load on first use and the home screen comes up from a small entry chunk.
export const loadLiveArticle = () => import('../article/liveArticle');
// Rendering runs in a worker; the page side of it (assembling and sanitising its blocks) loads
// on first use.
export const loadRendering = () => import('../render/offThread');
export const loadExports = () => import('../export');
