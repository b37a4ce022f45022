import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

// The page's tools are installed once, in ui/; these scripts borrow them from there.
export const requireFromUi = createRequire(new URL('../ui/package.json', import.meta.url));

/** The repository's root folder. */
export const repoRoot = fileURLToPath(new URL('..', import.meta.url)).replace(/\/$/, '');
