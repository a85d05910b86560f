// One small wrapper per host command, with the argument keys the host expects.
import { invoke } from './bridge';
import type { ImageFormat } from '../state/types';

export const getClipboardImage = () => invoke<string | null>('get_clipboard_image', {});

export const saveImageToFolder = (folderPath: string, filename: string, base64Data: string) =>
  invoke<null>('save_image_to_folder', { folderPath, filename, base64Data });

export const saveTextToFolder = (folderPath: string, filename: string, content: string) =>
  invoke<null>('save_text_to_folder', { folderPath, filename, content });

// What a save does when the name is taken: answer so ('ask'), take the next free name
// ('keepBoth'), or move the old file to the Trash and write in its place ('replace').
export type OnExisting = 'ask' | 'keepBoth' | 'replace';

// The name written, or: the name is taken (and whether Replace would keep the old file in the
// Trash). Nothing is replaced unless 'replace' was asked for. A Replace that kept the old file in
// the Trash gives the number of its undo.
export type ExclusiveSave = { saved: string; undo?: number } | { exists: true; canTrash: boolean };

// Brings the replaced file back from the Trash and puts the new one aside under a free name.
export const undoReplace = (id: number) =>
  invoke<{ restored: string; aside: string }>('undo_replace', { id });

export const saveTextExclusive = (
  folderPath: string,
  filename: string,
  content: string,
  onExisting: OnExisting,
) => invoke<ExclusiveSave>('save_text_exclusive', { folderPath, filename, content, onExisting });

// The name a holster's template gives at localTime ("YYYY-MM-DD hh:mm:ss"), its counter one past
// the highest among the folder's names; rejects with a text saying what is wrong with a template.
export const nextFileName = (
  folderPath: string,
  template: string,
  localTime: string,
  counterWidth: number,
  restartDaily: boolean,
) =>
  invoke<string>('next_file_name', { folderPath, template, localTime, counterWidth, restartDaily });

export const openInExplorer = (path: string) => invoke<null>('open_in_explorer', { path });

export const createFolderPath = (path: string) => invoke<null>('create_folder_path', { path });

export const pathExists = (path: string) => invoke<boolean>('path_exists', { path });

export const minimizeWindow = () => invoke<null>('minimize_window', {});

export const closeWindow = () => invoke<null>('close_window', {});

export const startDragging = () => invoke<null>('plugin:window|start_dragging', {});

// The folder dialog: a path, a list of paths when several may be chosen, or null on cancel.
export const openFolderDialog = (title: string) =>
  invoke<string | string[] | null>('plugin:dialog|open', {
    options: { directory: true, multiple: false, title },
  });

export interface QuickSaved {
  kind: 'image' | 'text' | 'files';
  // For showing: a name that is not UTF-8 comes with U+FFFD in it.
  names: string[];
  failures: string[];
  message: string;
  // The one file saved, by the number drag_file takes (absent for several, or a folder).
  file?: number;
}

// Saves whatever the clipboard holds into the folder, under free names; no dialog. `watched`
// names an item the clipboard watch took when it was copied, saved in place of a fresh read.
export const quickSave = (
  folderPath: string,
  holsterName: string,
  imageName: string,
  noteName: string,
  // The holster's format; absent, the image is kept as the PNG it came as.
  image?: { format: ImageFormat; quality: number },
  watched?: string,
) =>
  invoke<QuickSaved>('plugin:quick_save|save', {
    folderPath,
    holsterName,
    imageName,
    noteName,
    ...(image && image.format !== 'png'
      ? { imageFormat: image.format, imageQuality: image.quality }
      : {}),
    ...(watched === undefined ? {} : { watched }),
  });

// A press came with no active holster: the host tells the desktop, for a user in another window.
export const tellNoHolster = () => invoke<null>('plugin:quick_save|no_holster');

// The page hears the shortcut from now on; `waiting` counts the presses made before it did,
// `watched` names the items the clipboard watch took before it did (oldest first), and
// `watching` says whether the watch is on.
export const listenForQuickSave = () =>
  invoke<{ waiting: number; watching: boolean; watched?: string[] }>('plugin:quick_save|listen');

// Stops the copy of files the host's progress events number so; one that has ended is left.
export const stopCopy = (copy: number) => invoke<null>('plugin:quick_save|cancel', { copy });

// The quick-save shortcut as the host holds it: its label, why it is not held (if so), and
// whether the desktop holds it (then changed in the desktop's settings).
export const getQuickSaveShortcut = () =>
  invoke<{ accelerator: string; label: string; error: string | null; heldByDesktop?: boolean }>(
    'plugin:quick_save|shortcut',
  );
// Sent by the host when that answer may have changed.
export const QUICK_SAVE_SHORTCUT = 'kelvarn:quick-save-shortcut';

// The shortcut that shows and hides the panel, answered as quick save's is.
export const getPanelKeyShortcut = () =>
  invoke<{ accelerator: string; label: string; error: string | null; heldByDesktop?: boolean }>(
    'plugin:panel_key|shortcut',
  );
export const PANEL_KEY_SHORTCUT = 'kelvarn:panel-key-shortcut';

export interface PastedFile {
  name: string;
  isFolder: boolean;
}

// What each copied file or folder holds, in the listing's order; `complete` is false where it
// holds more than `bytes` (the count stopped at its bound, or was not made at all).
export interface CountedSize {
  bytes: number;
  complete: boolean;
}

export interface FilesCount {
  files: CountedSize[];
  totalBytes: number;
  complete: boolean;
}

// The clipboard's one item as Ctrl+V in the panel takes it. Copied files and the image stay with
// the host under `id` until they are saved or forgotten (the image at most until the next read);
// files that were cut are moved when saved.
export type PastedItem =
  | { kind: 'image'; id: number; png: string }
  | { kind: 'text'; text: string }
  | { kind: 'files'; id: number; files: PastedFile[]; cut?: boolean };

export const readPastedItem = () => invoke<PastedItem | null>('plugin:paste|read');

// Saves an item the host holds (copied files, or a drop) into the folder, under free names.
export const savePastedItem = (
  id: number,
  folderPath: string,
  holsterName: string,
  imageName: string,
  noteName: string,
) =>
  invoke<QuickSaved>('plugin:paste|save', { id, folderPath, holsterName, imageName, noteName });

// Saves the image the host holds under `id` as PNG (the file shown), JPEG or WebP; answers as the
// exclusive saves do. The image is sent by its number, never back as text: once written, the
// host lets it go.
export const savePastedImage = (
  id: number,
  folderPath: string,
  filename: string,
  onExisting: OnExisting,
  format: ImageFormat,
  quality: number,
) =>
  invoke<ExclusiveSave>('plugin:paste|save_image', {
    id,
    folderPath,
    filename,
    onExisting,
    format,
    quality,
  });

export const forgetPastedItem = (id: number) => invoke<null>('plugin:paste|forget', { id });

// Counts what the copied files the host holds under `id` hold; answered once counted (within a
// bound of entries and time), the panel working on meanwhile.
export const countPastedFiles = (id: number) => invoke<FilesCount>('plugin:paste|count', { id });

// A file to drag out: by its path (a name the page made), or by the number a save of copied files
// answered with (the host keeps that file's own name, which need not be UTF-8 text).
export type DraggableFile = { path: string } | { saved: number };

// Drags the saved file out of the window, with the mouse button the page is being pressed with.
export const dragFileOut = (file: DraggableFile) => invoke<null>('plugin:paste|drag_file', file);
