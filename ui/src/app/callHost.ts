// The one guard every viewer call to the host goes through.
import { hostCall, insideShell, type HostCallArgs, type HostCallName } from '../host';

/** Whether the page runs in the desktop window; decided once, when the page starts. */
export const INSIDE_SHELL = insideShell();

export const callHost = <N extends HostCallName>(name: N, args: HostCallArgs<N>) =>
  hostCall(name, args);
