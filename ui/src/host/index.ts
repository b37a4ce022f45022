/** What a listener receives for a host event. */
export interface HostEvent {
  event: string;
  payload: unknown;
}

/** The bridge the desktop shell installs before the page runs. */
export interface HostBridge {
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  listen(event: string, handler: (event: HostEvent) => void): Promise<() => void>;
}

declare global {
  interface Window {
    __SKVO_IPC__?: HostBridge;
  }
}

/** True when the page runs inside the desktop window rather than a plain browser. */
export function insideShell(): boolean {
  return typeof window !== 'undefined' && window.__SKVO_IPC__ !== undefined;
}
