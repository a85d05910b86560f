// Imported by a test file for its effect: a private Xvfb started for the file is stopped when the
// file's tests are done, so that the file's process can end.
import { after } from 'node:test';
import { release_display } from './display.mjs';

after(() => release_display());
