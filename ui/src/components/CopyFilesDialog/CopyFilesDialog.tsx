import { useEffect, useRef } from 'preact/hooks';
import type { JSX } from 'preact';
import { formatBytes } from '../../lib/formatBytes';
import type { CountedSize, FilesCount, PastedFile } from '../../lib/commands';
import { cycleFocus } from '../../lib/focusCycle';
import { ModalDialog } from '../ModalDialog/ModalDialog';
import './CopyFilesDialog.css';

export interface CopyFilesDialogProps {
  files: PastedFile[];
  // The sizes, once counted; null while the host counts.
  counted: FilesCount | null;
  holsterName: string | null;
  // Cut in the file manager: the files are moved, not copied.
  cut?: boolean;
  onCopy(): void;
  onCancel(): void;
}

// Beyond this many names the list ends with how many more there are.
export const LISTED_NAMES = 6;

export function countText(files: PastedFile[]): string {
  const folders = files.filter((file) => file.isFolder).length;
  const plain = files.length - folders;
  const parts: string[] = [];
  if (plain > 0) parts.push(plain === 1 ? '1 file' : `${plain} files`);
  if (folders > 0) parts.push(folders === 1 ? '1 folder' : `${folders} folders`);
  return parts.join(', ');
}

export const COUNTING = 'Counting…';

// A size as counted: past the count's bound only a lower limit is known, and nothing at all of
// what was not reached.
export function sizeText(size: CountedSize): string {
  if (size.complete) return formatBytes(size.bytes);
  return size.bytes > 0 ? `more than ${formatBytes(size.bytes)}` : 'not counted';
}

export function totalText(files: PastedFile[], counted: FilesCount | null): string {
  const total =
    counted === null ? COUNTING : sizeText({ bytes: counted.totalBytes, complete: counted.complete });
  return `${countText(files)} · ${total}`;
}

// Asks before copying files pasted with Ctrl+V (moving them, when they were cut): what they are,
// how many, how large together.
// Modal like the save dialog: the focus stays inside and Escape anywhere in it cancels.
export function CopyFilesDialog({
  files,
  counted,
  holsterName,
  cut = false,
  onCopy,
  onCancel,
}: CopyFilesDialogProps) {
  const verb = cut ? 'Move' : 'Copy';
  const cardRef = useRef<HTMLDivElement>(null);
  const copyRef = useRef<HTMLButtonElement>(null);

  useEffect(() => copyRef.current?.focus(), []);

  const onKeyDown = (event: JSX.TargetedKeyboardEvent<HTMLDivElement>) => {
    // The window's shortcuts (Ctrl+V above all) must never see keys pressed in the dialog.
    event.stopPropagation();
    if (event.key === 'Escape') {
      event.preventDefault();
      onCancel();
    } else if (event.key === 'Tab') {
      cycleFocus(event, cardRef.current, 'button');
    }
  };

  const shown = files.slice(0, LISTED_NAMES);
  const more = files.length - shown.length;
  return (
    <ModalDialog
      titleId="copy-files-title"
      title={`${verb} files`}
      target={holsterName}
      cardRef={cardRef}
      refocus={() => copyRef.current?.focus()}
      onKeyDown={onKeyDown}
    >
        <div class="save-dialog-body">
          <ul class="copy-files-list" aria-label={`Files to ${verb.toLowerCase()}`}>
            {shown.map((file, index) => (
              <li key={index} class="copy-files-entry text-xxs">
                <span class="copy-files-icon" aria-hidden="true">
                  {file.isFolder ? '📁' : '📄'}
                </span>
                <span class="copy-files-name" title={file.name}>
                  {file.name}
                </span>
                <span class="copy-files-size">
                  {counted?.files[index] ? sizeText(counted.files[index]) : ''}
                </span>
              </li>
            ))}
          </ul>
          {more > 0 && <p class="copy-files-more text-xxs">{`and ${more} more`}</p>}
          <p class="copy-files-total text-xxs" aria-live="polite">
            {totalText(files, counted)}
          </p>
        </div>
        <div class="save-dialog-footer">
          <button type="button" class="save-dialog-cancel transition-fast" onClick={onCancel}>
            Cancel
          </button>
          <button
            ref={copyRef}
            type="button"
            class="save-dialog-save transition-fast"
            onClick={onCopy}
          >
            {verb}
          </button>
        </div>
    </ModalDialog>
  );
}
