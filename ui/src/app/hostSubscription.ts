import { hostListen, type HostEventName, type HostEvents } from '../host';

/**
 * Subscribes to a host event and answers a synchronous cleanup, as effects need. The bridge
 * hands back its unlisten function asynchronously; a cleanup that comes first ends the
 * subscription as soon as it exists.
 */
export function subscribeHost<E extends HostEventName>(
  name: E,
  handler: (payload: HostEvents[E]) => void,
): () => void {
  let ended = false;
  let unlisten: (() => void) | undefined;
  hostListen(name, (payload) => {
    if (!ended) handler(payload);
  }).then(
    (stop) => {
      if (ended) stop();
      else unlisten = stop;
    },
    (error: unknown) => console.warn(`[SKVO] cannot listen to ${name}:`, error),
  );
  return () => {
    ended = true;
    unlisten?.();
  };
}
