// A stand-in for the desktop host in unit tests of the viewer: documents live in a table, and
// every `read_markdown` waits until the test answers it, so that answers can be made to come
// in any order. Events are emitted by the test. The real host is exercised by the desktop tests.
import type { HostEvents, MarkdownFile } from '../host';

interface PendingRead {
  path: string;
  answer: () => void;
  fail: (text: string) => void;
}

export interface StandInHost {
  files: Map<string, string>;
  /** Every call the page made, in order. */
  calls: { command: string; args: Record<string, unknown> }[];
  /** Reads the page is waiting for, oldest first. */
  reads: PendingRead[];
  emit<E extends keyof HostEvents>(event: E, payload: HostEvents[E]): void;
  remove(): void;
}

export function markdownFile(path: string, content: string): MarkdownFile {
  const cut = path.lastIndexOf('/');
  return {
    path,
    name: path.slice(cut + 1),
    dir: path.slice(0, cut),
    content,
    encoding: 'UTF-8',
    size: new TextEncoder().encode(content).length,
    modified_at: 0,
  };
}

/** Installs the stand-in as the page's bridge; the page must be loaded after this. */
export function installStandInHost(): StandInHost {
  const files = new Map<string, string>();
  const calls: StandInHost['calls'] = [];
  const reads: PendingRead[] = [];
  const listeners = new Map<string, Set<(event: { event: string; payload: unknown }) => void>>();

  const invoke = (command: string, args: Record<string, unknown> = {}): Promise<unknown> => {
    calls.push({ command, args });
    switch (command) {
      case 'read_markdown':
        return new Promise((resolve, reject) => {
          const path = String(args.path);
          const read: PendingRead = {
            path,
            answer: () => {
              reads.splice(reads.indexOf(read), 1);
              const content = files.get(path);
              if (content === undefined) reject(`无法读取文件: ${path}`);
              else resolve(markdownFile(path, content));
            },
            fail: (text) => {
              reads.splice(reads.indexOf(read), 1);
              reject(text);
            },
          };
          reads.push(read);
        });
      case 'read_asset':
        return Promise.reject(`资源不存在: ${String(args.relPath)}`);
      case 'take_pending_open':
        return Promise.resolve([]);
      default:
        return Promise.resolve(null);
    }
  };
  const listen = (event: string, handler: (event: { event: string; payload: unknown }) => void) => {
    let set = listeners.get(event);
    if (!set) listeners.set(event, (set = new Set()));
    set.add(handler);
    return Promise.resolve(() => set.delete(handler));
  };
  window.__SKVO_IPC__ = { invoke, listen };
  return {
    files,
    calls,
    reads,
    emit(event, payload) {
      for (const handler of [...(listeners.get(event) ?? [])]) handler({ event, payload });
    },
    remove: () => delete window.__SKVO_IPC__,
  };
}
