import { assemblerFeed, freshNonce } from './assemblerFeed';
import { renderInBlocks } from '../worker/renderBlocks';

/** The whole blockwise path on the page's own thread: for tests and without workers. */
export function renderBlockwiseHere(
  text: string,
  onGroup: (html: string) => void = () => {},
  onRestart: () => void = () => {},
) {
  const nonce = freshNonce();
  const feed = assemblerFeed(nonce, onGroup, onRestart);
  let finished: ReturnType<typeof feed>;
  renderInBlocks({ text, nonce }, (message) => {
    const answer = feed(message);
    if (answer) finished = answer;
  });
  if (!finished) throw new Error('render ended without a result');
  return finished;
}
