// Small helper programs of the suite, compiled once per run into a temporary folder.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { REPO_ROOT, program_binary } from '../../e2e/lib/paths.mjs';

const TOOLS_DIR = path.join(REPO_ROOT, 'tests', 'reliability', 'tools');
let out_dir = null;
const built = new Map();

function output_dir() {
  if (!out_dir) {
    out_dir = mkdtempSync(path.join(os.tmpdir(), 'kelvarn-reliability-tools-'));
    process.on('exit', () => rmSync(out_dir, { recursive: true, force: true }));
  }
  return out_dir;
}

function pkg_config(...names) {
  return execFileSync('pkg-config', ['--cflags', '--libs', ...names], { encoding: 'utf8' })
    .trim()
    .split(/\s+/)
    .filter(Boolean);
}

// The build folder holding the program's static libraries: KELVARN_BUILD_DIR, or the folder of
// the program under test.
export function build_dir() {
  return process.env.KELVARN_BUILD_DIR || path.dirname(program_binary());
}

function library(name) {
  const found = execFileSync('find', [build_dir(), '-name', `lib${name}.a`], { encoding: 'utf8' })
    .split('\n')
    .filter(Boolean);
  if (found.length === 0) throw new Error(`lib${name}.a is not built in ${build_dir()}`);
  return found[0];
}

function compile(name, command, args) {
  if (built.has(name)) return built.get(name);
  const output = path.join(output_dir(), name);
  execFileSync(command, [...args.slice(0, 1), '-o', output, ...args.slice(1)], {
    stdio: 'pipe',
    timeout: 180000,
  });
  built.set(name, output);
  return output;
}

// A C tool of the suite linked with Xlib.
export function x11_tool(name) {
  return compile(name, 'cc', [path.join(TOOLS_DIR, `${name}.c`), '-O2', '-Wall', '-lX11']);
}

// The store save loop, linked with the program's own store library.
export function store_save_loop() {
  // The store's daily copies name system errors through the platform layer, and its reader and
  // writer check UTF-8 with the shared checks.
  const libraries = [
    'kelvarn_store_plugin',
    'kelvarn_platform_core',
    'kelvarn_atomic_file',
    'kelvarn_app_data',
    'kelvarn_utf8',
  ].map(library);
  if (!libraries.every(existsSync)) throw new Error('the store libraries are missing');
  return compile('store_save_loop', 'g++', [
    path.join(TOOLS_DIR, 'store_save_loop.cpp'),
    '-std=c++20',
    '-O2',
    `-I${REPO_ROOT}`,
    ...libraries,
    ...pkg_config('glib-2.0', 'gio-2.0'),
  ]);
}
