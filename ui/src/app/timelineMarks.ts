// Marks on the page's performance timeline, read by the open and reload benchmarks (and by
// anyone profiling the page in the inspector).

/** A `file-changed` event for the open document arrived. */
export const RELOAD_MARK = 'skvo:reload';
/** A fill of the article, enrichment included, has finished. */
export const FILLED_MARK = 'skvo:article-filled';
/** The sample of the warm-up after start has been rendered, laid out and taken out again. */
export const WARMED_UP_MARK = 'skvo:warmed-up';
