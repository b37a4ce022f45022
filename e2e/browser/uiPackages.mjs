import { createRequire } from 'node:module';

// The page's tools are installed once, in ui/; these scripts borrow them from there.
export const requireFromUi = createRequire(new URL('../../ui/package.json', import.meta.url));
