import { useCallback, useRef, useState } from 'preact/hooks';
import type { MutableRef } from 'preact/hooks';
import { errorText } from '../lib/bridge';
import { saveImageToFolder, saveTextToFolder } from '../lib/commands';
import type { AppData, Holster, SaveMode } from '../state/types';
import { savedFileName } from './saveFileName';

// One opening of the save dialog. The session number tells a late reply of an earlier save apart
// from a dialog opened since, so that it cannot close the newer one and drop its data.
export interface SaveRequest {
  session: number;
  mode: SaveMode;
  image: string | null;
  text: string | null;
}

export interface SaveFlow {
  request: SaveRequest | null;
  // The shown dialog's save is on its way; a second Save meanwhile does nothing.
  saving: boolean;
  openImageSave(image: string): void;
  openTextSave(): void;
  confirmSave(name: string): void;
  cancelSave(): void;
}

export function findActiveHolster(
  data: Pick<AppData, 'holsters' | 'activeHolsterId'>,
): Holster | null {
  if (data.activeHolsterId === null) return null;
  return data.holsters.find((holster) => holster.id === data.activeHolsterId) ?? null;
}

function startSave(request: SaveRequest, holster: Holster, name: string): Promise<unknown> | null {
  if (request.mode === 'image' && request.image !== null) {
    return saveImageToFolder(holster.path, name, request.image);
  }
  if (request.mode === 'text' && request.text !== null) {
    return saveTextToFolder(holster.path, name, request.text);
  }
  return null;
}

export function useSaveFlow(
  latest: MutableRef<AppData>,
  showFlash: (text: string) => void,
): SaveFlow {
  const [request, setRequest] = useState<SaveRequest | null>(null);
  const current = useRef<SaveRequest | null>(null);
  const sessions = useRef(0);
  const [savingSession, setSavingSession] = useState<number | null>(null);
  const savingRef = useRef<number | null>(null);

  const replace = useCallback((next: SaveRequest | null) => {
    current.current = next;
    setRequest(next);
  }, []);

  const open = useCallback(
    (mode: SaveMode, image: string | null, text: string | null) => {
      sessions.current += 1;
      replace({ session: sessions.current, mode, image, text });
    },
    [replace],
  );

  const openImageSave = useCallback((image: string) => open('image', image, null), [open]);

  const openTextSave = useCallback(() => {
    const data = latest.current;
    if (data.activeHolsterId === null || data.scratchpad.trim() === '') return;
    open('text', null, data.scratchpad);
  }, [latest, open]);

  const confirmSave = useCallback(
    (rawName: string) => {
      const started = current.current;
      const name = rawName.trim();
      if (started === null || name === '' || savingRef.current === started.session) return;
      const holster = findActiveHolster(latest.current);
      if (holster === null) return;
      const finish = () => {
        if (savingRef.current === started.session) {
          savingRef.current = null;
          setSavingSession(null);
        }
        if (current.current?.session === started.session) replace(null);
      };
      const job = startSave(started, holster, name);
      if (job === null) {
        finish();
        return;
      }
      savingRef.current = started.session;
      setSavingSession(started.session);
      const file = savedFileName(name, started.mode);
      void job
        .then(
          () => showFlash(`Saved ${file} to ${holster.name}`),
          (error: unknown) => showFlash(`Error: ${errorText(error)}`),
        )
        .finally(finish);
    },
    [latest, replace, showFlash],
  );

  const cancelSave = useCallback(() => replace(null), [replace]);

  const saving = request !== null && savingSession === request.session;
  return { request, saving, openImageSave, openTextSave, confirmSave, cancelSave };
}
