// The rendering worker: parses and renders documents to unsanitised HTML, one request at a
// time, and answers in messages as the blocks are done.
import type { RenderMessage, RenderRequest } from './messages';
import { renderInBlocks } from './renderBlocks';

interface WorkerScope {
  onmessage: ((event: MessageEvent<RenderRequest>) => void) | null;
  postMessage(message: RenderMessage): void;
}

const scope = self as unknown as WorkerScope;
scope.onmessage = (event) => renderInBlocks(event.data, (message) => scope.postMessage(message));
