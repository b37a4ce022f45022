import type { FolderListing } from '../../host';

/** Levels of folders the Files list unfolds below the document's folder. */
export const FILES_DEPTH = 8;

// Not the engine's default locale: under "C" it is POSIX, whose order is the code points', and
// every upper-case name would come before every lower-case one.
const collator = new Intl.Collator('en', { numeric: true, sensitivity: 'base' });

/** Folders first, then files, each in the order a file manager shows them. */
export function sortedEntries(entries: FolderListing['entries']): FolderListing['entries'] {
  return [...entries].sort(
    (a, b) =>
      Number(a.kind !== 'folder') - Number(b.kind !== 'folder') ||
      collator.compare(a.name, b.name) ||
      (a.name < b.name ? -1 : a.name > b.name ? 1 : 0),
  );
}

export function childPath(folder: string, name: string): string {
  return folder.endsWith('/') ? `${folder}${name}` : `${folder}/${name}`;
}
