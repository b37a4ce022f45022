// The page's side of the host-call bridge: every command, shell operation and event the
// page may use, with its arguments and answer. Callers go through `callHost` and
// `hostListen` (./index.ts) with these names; nothing else spells a bridge name.

/** The record `read_markdown` answers; keys arrive in this order. */
export interface MarkdownFile {
  path: string;
  name: string;
  dir: string;
  content: string;
  encoding: string;
  size: number;
  modified_at: number;
}

/** The record `read_asset` answers. */
export interface AssetResult {
  data_url: string;
}

/** What a relative link of a document leads to (`resolve_link`). */
export interface LinkTarget {
  kind: 'markdown' | 'other' | 'missing' | 'refused';
  /** The file to open (a folder's README.md or index.md), or the path looked for. */
  path: string;
  /** The fragment after "#", decoded; empty without one. */
  fragment: string;
  /** Why a target is refused; empty otherwise. */
  reason: '' | 'executable' | 'launcher' | 'script' | 'special' | 'not-local';
}

/** One level of a folder (`list_folder`): names and kinds only, folders first. */
export interface FolderListing {
  entries: { name: string; kind: 'folder' | 'markdown' }[];
  /** Entries left out by the listing's bound. */
  more: number;
}

/** One filter of a native file dialog. */
export interface DialogFilter {
  name: string;
  extensions: string[];
}

/** The save dialog's answer. */
export interface SaveAnswer {
  path: string;
  /** Keys the binary write of this answer; a newer answer for the same file retires it. */
  token: string;
}

/** What the page shows, as the host keeps it for a restart of the page's process. */
export type PageRecord =
  | ({ kind: 'home' } & Partial<PagePlace>)
  | ({ kind: 'document'; path: string } & PagePlace)
  | ({ kind: 'pasted'; text: string } & PagePlace);

/** The view and the reader's place in it. */
export interface PagePlace {
  view: 'rendered' | 'source' | 'split';
  anchorId: string | null;
  anchorOffset: number;
  offset: number;
}

/**
 * Why the page's process ended, and how the page comes back: as it was, with the source
 * instead of the rendering (the same content ended it twice in a short time), or on the home
 * screen (three times).
 */
export interface PageRestart {
  reason: 'crashed' | 'memory' | 'killed';
  comeback: 'restore' | 'source' | 'home';
  record: PageRecord;
}

/** What a drag-and-drop notification of the window carries. */
export interface DropPayload {
  type: 'enter' | 'over' | 'drop' | 'leave';
  /** File-system paths; present on `enter` and `drop`, empty otherwise. */
  paths: string[];
}

/**
 * Every call the page may make: the host commands, then the window shell's operations
 * (checked by the host against its permission table before they run).
 */
export interface HostCalls {
  read_markdown: { args: { path: string }; answer: MarkdownFile };
  read_asset: { args: { mdPath: string; relPath: string }; answer: AssetResult };
  watch_file: { args: { path: string }; answer: null };
  open_external: { args: { url: string }; answer: null };
  take_pending_open: { args: Record<string, never>; answer: string[] };
  /** What the page shows, kept by the host for bringing the page back after its process ended. */
  page_keep: { args: { record: PageRecord }; answer: null };
  /** At start: what to restore after the page's process ended, or null on an ordinary start. */
  page_restore: { args: Record<string, never>; answer: PageRestart | null };
  /** Where a relative link of the document at `mdPath` leads, decided on the disk. */
  resolve_link: { args: { mdPath: string; href: string }; answer: LinkTarget };
  /** The Markdown files and the folders holding any, directly in the folder `path`. */
  list_folder: { args: { path: string }; answer: FolderListing };
  /** Opens a confirmed local file in its application; anything that could run is refused. */
  open_local_file: { args: { path: string }; answer: null };

  /** Native message dialog; stands behind `window.alert`. */
  dialog_message: { args: { message: string }; answer: null };
  /** Native yes/no dialog; stands behind `window.confirm`. */
  dialog_confirm: { args: { message: string }; answer: boolean };
  /** Native open dialog, single selection: the chosen path, or null when cancelled. */
  dialog_open: { args: { filters: DialogFilter[] }; answer: string | null };
  /**
   * Native save dialog proposing `defaultPath`: the chosen file with the token its binary
   * write goes under, or null when cancelled.
   */
  dialog_save: { args: { defaultPath: string }; answer: SaveAnswer | null };
  /**
   * Writes bytes (base64 text) at byte `offset` of the file answered with `token`; with
   * `more` they are a piece, kept until the call without it writes the whole file. One token
   * writes one file; a piece missing, repeated or out of order fails the whole write.
   */
  fs_write_file: {
    args: { token: string; offset: number; base64: string; more?: boolean };
    answer: null;
  };
  /** Writes text as UTF-8 to a path the save dialog answered in this run. */
  fs_write_text_file: { args: { path: string; text: string }; answer: null };
  /** Sets the native title of the page's own window. */
  window_set_title: { args: { title: string }; answer: null };
  /** Opens a web, mail or phone link with the system's handler. */
  opener_open_url: { args: { url: string }; answer: null };
  /**
   * The system print dialog for what the window shows; answers once the dialog was cancelled
   * or the print has been handed over. Refused while an earlier print is under way.
   */
  window_print: { args: Record<string, never>; answer: 'printed' | 'cancelled' };
  /** The text of one of the host's own menu entries (the context menu's Print entry). */
  menu_set_text: { args: { item: 'print'; text: string }; answer: null };
}

export type HostCallName = keyof HostCalls;
export type HostCallArgs<N extends HostCallName> = HostCalls[N]['args'];
export type HostCallAnswer<N extends HostCallName> = HostCalls[N]['answer'];

/** Events the host emits to the page, with their payloads. */
export interface HostEvents {
  /** A document the operating system asked the program to open. */
  'open-file': string;
  /** The watched document changed on disk. */
  'file-changed': string;
  /** Drag-and-drop notifications of the page's own window. */
  'window-drop': DropPayload;
  /** The reader chose Print in the host's own menu. */
  'print-request': null;
  /** The mouse's back or forward button, pressed over the window. */
  'history-step': 'back' | 'forward';
}

export type HostEventName = keyof HostEvents;
