import { useEffect, useState } from 'react';
import { callHost, INSIDE_SHELL, type FolderListing } from '../../host';

/** How often the listings shown are asked for again, so files that come and go show up. */
export const FOLDER_POLL_MS = 2000;

export type Listings = ReadonlyMap<string, FolderListing>;

function sameListings(a: Listings, b: Listings): boolean {
  if (a.size !== b.size) return false;
  for (const [folder, listing] of a) {
    const other = b.get(folder);
    if (!other || JSON.stringify(other) !== JSON.stringify(listing)) return false;
  }
  return true;
}

/**
 * The listings of `folders`, asked for now and again every FOLDER_POLL_MS while the page is
 * shown. A folder that cannot be listed (gone meanwhile) has no listing. The same answers keep
 * the same object, so nothing is drawn again while the folder stays as it is.
 */
export function useFolderListings(folders: readonly string[]): Listings {
  const [listings, setListings] = useState<Listings>(() => new Map());
  const key = folders.join('\n');
  useEffect(() => {
    const wanted = key === '' ? [] : key.split('\n');
    if (!INSIDE_SHELL || wanted.length === 0) return;
    let stopped = false;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const refresh = async () => {
      if (!document.hidden) {
        const answers = await Promise.all(
          wanted.map((path) =>
            callHost('list_folder', { path }).then(
              (listing) => [path, listing] as const,
              () => null,
            ),
          ),
        );
        if (stopped) return;
        const next: Listings = new Map(answers.filter((answer) => answer !== null));
        setListings((previous) => (sameListings(previous, next) ? previous : next));
      }
      if (!stopped) timer = setTimeout(() => void refresh(), FOLDER_POLL_MS);
    };
    void refresh();
    return () => {
      stopped = true;
      clearTimeout(timer);
    };
  }, [key]);
  return listings;
}
