import type {
  HostCallAnswer,
  HostCallArgs,
  HostCallName,
  HostEventName,
  HostEvents,
} from './contract';

export type * from './contract';

/** What a listener receives for a host event. */
export interface HostEvent<P = unknown> {
  event: string;
  payload: P;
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

/** The message every host call fails with outside the desktop window. */
export const DESKTOP_ONLY = 'Desktop only';

/**
 * Whether the page runs inside the desktop window rather than a plain browser; decided once,
 * when the page starts.
 */
export const INSIDE_SHELL = typeof window !== 'undefined' && window.__SKVO_IPC__ !== undefined;

/**
 * Calls a host command or shell operation. Outside the shell it fails at once with an Error
 * whose message is "Desktop only"; inside, the bridge's answer or its error text (a plain
 * string) comes back unchanged.
 */
export function callHost<N extends HostCallName>(
  name: N,
  args: HostCallArgs<N>,
): Promise<HostCallAnswer<N>> {
  const bridge = typeof window === 'undefined' ? undefined : window.__SKVO_IPC__;
  if (!bridge) return Promise.reject(new Error(DESKTOP_ONLY));
  return bridge.invoke(name, args as Record<string, unknown>) as Promise<HostCallAnswer<N>>;
}

/** Subscribes to a host event; answers the function that ends the subscription. */
export function hostListen<E extends HostEventName>(
  name: E,
  handler: (payload: HostEvents[E]) => void,
): Promise<() => void> {
  const bridge = typeof window === 'undefined' ? undefined : window.__SKVO_IPC__;
  if (!bridge) return Promise.reject(new Error(DESKTOP_ONLY));
  return bridge.listen(name, (event) => handler(event.payload as HostEvents[E]));
}

/** The text to show for a failed host call: the host's own text, or the error's message. */
export function hostErrorText(error: unknown): string {
  if (typeof error === 'string') return error;
  if (error instanceof Error) return error.message;
  return String(error);
}
