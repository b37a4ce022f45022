import { BlockAssembler } from './assembleBlocks';
import { BlockTooLarge } from './blockTooLarge';
import type { RenderMessage } from './messages';

/** A nonce no document can know in advance. */
export function freshNonce(): string {
  const bytes = crypto.getRandomValues(new Uint8Array(12));
  return `skvo${Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('')}`;
}

/**
 * Feeds the worker's messages to the assembler in order. `onGroup` receives each sanitised
 * group as it completes.
 */
export function assemblerFeed(nonce: string, onGroup: (html: string) => void) {
  const assembler = new BlockAssembler(nonce);
  return (message: RenderMessage) => {
    switch (message.kind) {
      case 'start':
        assembler.start(message);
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
