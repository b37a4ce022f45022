#!/usr/bin/env node
// Checks that every Node.js version the page's package.json accepts (its
// engines.node, the floor README and setup.sh state) is also accepted by every
// package the lock file pins, so `npm ci` on a supported Node.js never warns
// EBADENGINE. Prints each package whose declared engines exclude part of it.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

// The folder of the page's package.json; another copy of it may be named instead.
const ui = process.argv[2] ?? join(dirname(fileURLToPath(import.meta.url)), '../ui');
const semver = createRequire(join(ui, 'package.json'))('semver');
const floor = JSON.parse(readFileSync(join(ui, 'package.json'), 'utf8')).engines?.node;
if (!floor) {
  console.error('ui/package.json declares no engines.node');
  process.exit(1);
}
const lock = JSON.parse(readFileSync(join(ui, 'package-lock.json'), 'utf8'));
const narrower = Object.entries(lock.packages)
  .filter(([path, entry]) => path !== '' && entry.engines?.node)
  .filter(([, entry]) => !semver.subset(floor, entry.engines.node, { loose: true }))
  .map(
    ([path, entry]) =>
      `${path.replace(/^.*node_modules\//, '')}@${entry.version} needs node ${entry.engines.node}`,
  );
if (narrower.length) {
  console.error(`Locked packages that do not run on every Node.js the floor "${floor}" admits:`);
  for (const line of narrower) console.error(`  ${line}`);
  process.exit(1);
}
console.log(`Every locked package accepts Node.js ${floor}.`);
