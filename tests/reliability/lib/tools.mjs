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

// The build folder holding the suite's built tools: KELVARN_BUILD_DIR, or the folder of
// the program under test.
export function build_dir() {
  return process.env.KELVARN_BUILD_DIR || path.dirname(program_binary());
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

// The store save loop, built with the program (its link is the store library's own).
export function store_save_loop() {
  const tool = path.join(build_dir(), 'tests', 'reliability', 'tools', 'store_save_loop');
  if (!existsSync(tool)) throw new Error(`the store save loop is not built in ${build_dir()}`);
  return tool;
}
