import { useState } from 'react';
import { folderTexts, type Language } from '../../i18n';
import { useFolderListings, type Listings } from './useFolderListings';
import { childPath, FILES_DEPTH, sortedEntries } from './folderTree';

interface FilesSectionProps {
  language: Language;
  /** The open document's folder, the top of the list. */
  folder: string;
  /** The open document, marked in the list. */
  documentPath: string;
  open: (path: string) => void;
}

interface LevelProps {
  folder: string;
  depth: number;
  listings: Listings;
  expanded: ReadonlySet<string>;
  toggle: (folder: string) => void;
  documentPath: string;
  open: (path: string) => void;
  language: Language;
}

function FolderLevel(props: LevelProps) {
  const listing = props.listings.get(props.folder);
  if (!listing) return null;
  return (
    <ul className="files-tree">
      {sortedEntries(listing.entries).map((entry) => {
        const path = childPath(props.folder, entry.name);
        if (entry.kind === 'folder') {
          // Deeper than the list goes, a folder is not offered at all.
          if (props.depth + 1 >= FILES_DEPTH) return null;
          const open = props.expanded.has(path);
          return (
            <li key={`d:${entry.name}`}>
              <button
                className="link files-folder"
                aria-expanded={open}
                onClick={() => props.toggle(path)}
              >
                <span aria-hidden="true">{open ? '▾ ' : '▸ '}</span>
                {entry.name}
              </button>
              {open && <FolderLevel {...props} folder={path} depth={props.depth + 1} />}
            </li>
          );
        }
        const current = path === props.documentPath;
        return (
          <li key={`f:${entry.name}`}>
            <button
              className={current ? 'link files-file current' : 'link files-file'}
              aria-current={current ? 'page' : undefined}
              onClick={() => props.open(path)}
            >
              {entry.name}
            </button>
          </li>
        );
      })}
      {listing.more > 0 && (
        <li className="files-more">{folderTexts(props.language).more(listing.more)}</li>
      )}
    </ul>
  );
}

/**
 * The Markdown files and the folders holding any, of the open document's folder: folders
 * first, unfolded by a click, the open document marked, a click on a file opens it. The list
 * follows files that come and go while the document is open.
 */
export function FilesSection({ language, folder, documentPath, open }: FilesSectionProps) {
  const [expanded, setExpanded] = useState<{ root: string; folders: ReadonlySet<string> }>({
    root: folder,
    folders: new Set(),
  });
  // Another folder starts folded.
  const unfolded = expanded.root === folder ? expanded.folders : new Set<string>();
  const listed = [folder, ...[...unfolded].filter((path) => path.startsWith(`${folder}/`))];
  const listings = useFolderListings(listed);
  const toggle = (path: string) => {
    const next = new Set(unfolded);
    if (next.has(path)) {
      // Folding a folder folds what was open inside it.
      for (const inner of next)
        if (inner === path || inner.startsWith(`${path}/`)) next.delete(inner);
    } else {
      next.add(path);
    }
    setExpanded({ root: folder, folders: next });
  };
  const top = listings.get(folder);
  if (!top || (top.entries.length === 0 && top.more === 0)) return null;
  const title = folderTexts(language).files;
  return (
    <>
      <h3>{title}</h3>
      <nav className="files" aria-label={title}>
        <FolderLevel
          folder={folder}
          depth={0}
          listings={listings}
          expanded={unfolded}
          toggle={toggle}
          documentPath={documentPath}
          open={open}
          language={language}
        />
      </nav>
    </>
  );
}
