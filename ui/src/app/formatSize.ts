const KIB = 1024;
const MIB = 1024 * 1024;

/** A byte count as the status line shows it: megabytes only above one MiB, else kilobytes. */
export function formatSize(bytes: number): string {
  if (bytes > MIB) return `${(bytes / MIB).toFixed(1)} MB`;
  return `${(bytes / KIB).toFixed(1)} KB`;
}
