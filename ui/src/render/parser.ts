import { Marked } from 'marked';
import markedFootnote from 'marked-footnote';
import { calloutRenderer } from './calloutBoxes';
import { codeBlockRenderer } from './codeBlocks';
import { headingRenderer } from './headings';
import { mathBlock, mathInline } from './math';

let parser: Marked | undefined;

/** The one parser instance, configured on first use and kept for the page's lifetime. */
export function markdownParser(): Marked {
  if (!parser) {
    parser = new Marked({ gfm: true, breaks: false, pedantic: false });
    parser.use(markedFootnote());
    parser.use({ extensions: [mathBlock, mathInline] });
    parser.use({ renderer: { ...codeBlockRenderer, ...headingRenderer, ...calloutRenderer } });
  }
  return parser;
}
