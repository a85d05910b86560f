import { useCallback, useRef, useState } from 'preact/hooks';
import type { MutableRef } from 'preact/hooks';
import { errorText } from '../lib/bridge';
import {
  forgetPastedItem,
  pathExists,
  savePastedImage,
  saveTextExclusive,
  undoReplace,
} from '../lib/commands';
import { defaultFileName } from '../lib/defaultFileName';
import { offeredName, savingChoices } from '../lib/holsterSaving';
import type { ExclusiveSave, OnExisting } from '../lib/commands';
import type { AppData, Holster, ImageFormat, SaveMode } from '../state/types';
import { joinPath, lastPathPart } from '../lib/paths';
import { savedFileName } from './saveFileName';
import type { FlashOptions } from './useFlash';
import { UNDO_FLASH_MS } from './undoRemoval';

// One opening of the save dialog. The session number tells a late reply of an earlier save apart
// from a dialog opened since, so that it cannot close the newer one and drop its data.
export interface SaveRequest {
  session: number;
  mode: SaveMode;
  image: string | null;
  // The number the host holds the pasted image under; the save names it instead of sending the
  // image back.
  imageId: number | null;
  text: string | null;
  // The name offered (from the holster's template) and the format the image is saved in, as they
  // were when the dialog came up.
  defaultName: string;
  format: ImageFormat;
  quality: number;
  // The name asked for is taken: the dialog asks Replace or Keep both before anything is written.
  conflict: SaveConflict | null;
  // Why the last save failed, or that the folder is gone: said under the name, the dialog and
  // what it holds kept for another try.
  problem: string | null;
}

export interface SaveConflict {
  name: string; // as typed
  file: string; // with its extension
  canTrash: boolean;
}

export interface SaveFlow {
  request: SaveRequest | null;
  // The shown dialog's save is on its way; a second Save meanwhile does nothing.
  saving: boolean;
  openImageSave(image: string, imageId: number): void;
  openTextSave(): void;
  // A note of the given text (pasted with Ctrl+V); the scratchpad is not involved.
  openNoteSave(text: string): void;
  confirmSave(name: string, onExisting?: OnExisting): void;
  cancelSave(): void;
}

// As the host says it when a write finds the folder gone.
export const folderGoneText = (path: string) => {
  const trimmed = path.replace(/[\\/]+$/, '');
  return `The folder ${lastPathPart(trimmed) || path} no longer exists`;
};

// Whether the folder is there; a probe that cannot answer counts as there.
const folderIsGone = (holster: Holster) =>
  pathExists(holster.path).then(
    (exists) => exists === false,
    () => false,
  );

export function findActiveHolster(
  data: Pick<AppData, 'holsters' | 'activeHolsterId'>,
): Holster | null {
  if (data.activeHolsterId === null) return null;
  return data.holsters.find((holster) => holster.id === data.activeHolsterId) ?? null;
}

function startSave(
  request: SaveRequest,
  holster: Holster,
  name: string,
  onExisting: OnExisting,
): Promise<ExclusiveSave> | null {
  if (request.mode === 'image' && request.imageId !== null) {
    const { imageId, format, quality } = request;
    return savePastedImage(imageId, holster.path, name, onExisting, format, quality);
  }
  if (request.mode === 'text' && request.text !== null) {
    return saveTextExclusive(holster.path, name, request.text, onExisting);
  }
  return null;
}

// The message after a save; after a Replace that can be undone, with its Undo for as long as it
// shows.
function savedFlash(
  outcome: { saved: string; undo?: number },
  holster: Holster,
  showFlash: (text: string, options?: FlashOptions) => void,
) {
  const file = { path: joinPath(holster.path, outcome.saved) };
  const text = `Saved ${outcome.saved} to ${holster.name}`;
  const { undo } = outcome;
  if (typeof undo !== 'number') return showFlash(text, { file });
  const run = () =>
    void undoReplace(undo).then(
      ({ restored, aside }) => showFlash(`The old ${restored} is back; the new one is ${aside}`),
      (error: unknown) => showFlash(`Error: ${errorText(error)}`),
    );
  showFlash(text, { file, action: { label: 'Undo', run }, durationMs: UNDO_FLASH_MS });
}

export function useSaveFlow(
  latest: MutableRef<AppData>,
  showFlash: (text: string, options?: FlashOptions) => void,
  // A folder was found gone, or a save failed: the holster list looks at the folders again.
  checkFolders: () => void = () => undefined,
): SaveFlow {
  const [request, setRequest] = useState<SaveRequest | null>(null);
  const current = useRef<SaveRequest | null>(null);
  const sessions = useRef(0);
  const [savingSession, setSavingSession] = useState<number | null>(null);
  const savingRef = useRef<number | null>(null);

  // A dialog that ends without writing its image (Cancel, a failure) lets the host's copy go; a
  // written one the host has let go already.
  const replace = useCallback((next: SaveRequest | null, written = false) => {
    const ending = current.current?.imageId ?? null;
    if (!written && ending !== null && ending !== next?.imageId) {
      forgetPastedItem(ending).catch(() => undefined);
    }
    current.current = next;
    setRequest(next);
  }, []);

  // The dialog comes up once the holster's name is known (a moment, one look at the folder); a
  // folder that has gone is said at once, not at Save.
  const open = useCallback(
    (mode: SaveMode, image: string | null, imageId: number | null, text: string | null) => {
      sessions.current += 1;
      const session = sessions.current;
      const holster = findActiveHolster(latest.current);
      const { format, quality } = savingChoices(holster ?? {});
      const show = (defaultName: string, gone: boolean) => {
        if (sessions.current !== session) {
          // Another dialog was asked for meanwhile: this one never shows.
          if (imageId !== null) forgetPastedItem(imageId).catch(() => undefined);
          return;
        }
        const shown = { session, mode, image, imageId, text, defaultName, format, quality };
        const problem = gone && holster !== null ? folderGoneText(holster.path) : null;
        if (problem !== null) checkFolders();
        replace({ ...shown, conflict: null, problem });
      };
      if (holster === null) show(defaultFileName(mode), false);
      else {
        void Promise.all([offeredName(holster, mode), folderIsGone(holster)]).then(
          ([name, gone]) => show(name, gone),
        );
      }
    },
    [latest, replace, checkFolders],
  );

  const openImageSave = useCallback(
    (image: string, imageId: number) => open('image', image, imageId, null),
    [open],
  );

  const openTextSave = useCallback(() => {
    const data = latest.current;
    if (data.activeHolsterId === null || data.scratchpad.trim() === '') return;
    open('text', null, null, data.scratchpad);
  }, [latest, open]);

  const openNoteSave = useCallback(
    (text: string) => {
      if (text.trim() !== '') open('text', null, null, text);
    },
    [open],
  );

  const confirmSave = useCallback(
    (rawName: string, onExisting: OnExisting = 'ask') => {
      const started = current.current;
      const name = rawName.trim();
      if (started === null || name === '' || savingRef.current === started.session) return;
      const holster = findActiveHolster(latest.current);
      if (holster === null) return;
      const settle = () => {
        if (savingRef.current === started.session) {
          savingRef.current = null;
          setSavingSession(null);
        }
      };
      const finish = (written = false) => {
        settle();
        if (current.current?.session === started.session) replace(null, written);
      };
      // The name is taken: the dialog stays and asks, and nothing has been written.
      const ask = (canTrash: boolean) => {
        settle();
        const shown = current.current;
        if (shown?.session !== started.session) return;
        const file = savedFileName(name, started.mode, started.format);
        replace({ ...shown, conflict: { name, file, canTrash }, problem: null });
      };
      // The dialog stays with what it holds (the host keeps the image), and says why.
      const fail = (text: string) => {
        settle();
        checkFolders();
        const shown = current.current;
        if (shown?.session !== started.session) {
          showFlash(`Error: ${text}`);
          return;
        }
        replace({ ...shown, conflict: null, problem: text });
      };
      const job = startSave(started, holster, name, onExisting);
      if (job === null) {
        finish();
        return;
      }
      savingRef.current = started.session;
      setSavingSession(started.session);
      void job.then(
        (outcome) => {
          if ('exists' in outcome) return ask(outcome.canTrash);
          savedFlash(outcome, holster, showFlash);
          finish(true);
        },
        (error: unknown) => fail(errorText(error)),
      );
    },
    [latest, replace, showFlash, checkFolders],
  );

  const cancelSave = useCallback(() => {
    sessions.current += 1; // a name still on its way opens nothing
    replace(null);
  }, [replace]);

  const saving = request !== null && savingSession === request.session;
  return { request, saving, openImageSave, openTextSave, openNoteSave, confirmSave, cancelSave };
}
