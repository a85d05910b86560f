// What the program leaves on disk, read the way a later start would.
import { existsSync, readFileSync, readdirSync, statSync } from 'node:fs';
import path from 'node:path';

// {state: 'missing'} or {state: 'parsed', value, bytes} or {state: 'damaged', bytes, reason}.
export function read_json_file(file) {
  if (!existsSync(file)) return { state: 'missing' };
  const text = readFileSync(file, 'utf8');
  try {
    return { state: 'parsed', value: JSON.parse(text), bytes: text.length };
  } catch (error) {
    return { state: 'damaged', bytes: text.length, reason: error.message };
  }
}

export function file_mode(file) {
  return statSync(file).mode & 0o777;
}

// Leftover temporary files of interrupted atomic writes.
export function leftover_temporaries(folder) {
  if (!existsSync(folder)) return [];
  return readdirSync(folder).filter((name) => /^\..*\.tmp-/.test(name));
}

// Every path under a folder with its size, for before/after comparisons.
export function snapshot_tree(root) {
  const entries = new Map();
  const walk = (folder) => {
    let names;
    try {
      names = readdirSync(folder, { withFileTypes: true });
    } catch {
      return;
    }
    for (const entry of names) {
      const full = path.join(folder, entry.name);
      if (entry.isDirectory()) {
        entries.set(full, 'dir');
        walk(full);
      } else {
        try {
          entries.set(full, statSync(full).size);
        } catch {
          entries.set(full, 'gone');
        }
      }
    }
  };
  walk(root);
  return entries;
}

export function new_paths(before, after) {
  return [...after.keys()].filter((name) => !before.has(name));
}
