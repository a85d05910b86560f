// Texts the page says for a condition the host also reports: both must read the same, so the page's
// are checked against the host's own source rather than trusted as a copy.
import { describe, expect, it } from 'vitest';
import clipboardReader from '../../../platform/clipboard_reader.h?raw';
import writeFailure from '../../../commands/write_failure.cpp?raw';
import { NOTHING_TO_PASTE } from './usePasteShortcut';
import { folderGoneText } from './useSaveFlow';

describe('texts shared with the host', () => {
  it('says an empty clipboard as the clipboard readers do', () => {
    const constant = /kNothingToSave\s*=\s*"([^"]*)"/.exec(clipboardReader);
    expect(constant?.[1]).toBe(NOTHING_TO_PASTE);
  });

  it('names a folder that is gone as a failed write does', () => {
    const gone = /return "([^"]*)" \+ std::string\(last_part\(folder\)\) \+ "([^"]*)";/;
    const built = gone.exec(writeFailure);
    expect(built).not.toBeNull();
    expect(folderGoneText('/home/me/Shots/')).toBe(`${built?.[1]}Shots${built?.[2]}`);
  });
});
