import { BlockAssembler } from './assembleBlocks';
import { BlockTooLarge } from '../worker/blockTooLarge';
import type { RenderMessage, RenderStart } from '../worker/messages';

/** A nonce no document can know in advance. */
export function freshNonce(): string {
  const bytes = crypto.getRandomValues(new Uint8Array(12));
  return `skvo${Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('')}`;
}

/**
 * Feeds the worker's messages to the assembler in order. `onGroup` receives each sanitised
 * group as it completes; `onRestart` is told when the groups given out so far are void.
 */
export function assemblerFeed(
  nonce: string,
  onGroup: (html: string) => void,
  onRestart: () => void,
) {
  let assembler = new BlockAssembler(nonce);
  let started: RenderStart | undefined;
  return (message: RenderMessage) => {
    switch (message.kind) {
      case 'start':
        started = message;
        assembler.start(message);
        return undefined;
      case 'restart':
        assembler = new BlockAssembler(nonce);
        if (started) assembler.start(started);
        onRestart();
        return undefined;
      case 'chunk':
        for (const group of assembler.add(message)) onGroup(group);
        return undefined;
      case 'done':
        return assembler.finish();
      case 'failed':
        if (message.blockTooLarge) throw new BlockTooLarge(message.blockTooLarge.bytes);
        throw new Error(message.message);
    }
  };
}
