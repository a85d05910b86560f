// The only place in the page that talks to the host. The shell injects the bridge object before
// this script runs; it rejects with the error text itself (a string).

export type InvokeArgs = Record<string, unknown>;

// What the host tells the page when the window is asked to close.
export interface CloseRequest {
  // A key the host sends behind the keys already typed, so the page can wait for them.
  keysFence?: string;
}

interface KelvarnInternals {
  invoke(command: string, args: InvokeArgs): Promise<unknown>;
  // Run by the host when the window is asked to close, before it is destroyed; the host waits
  // (briefly) for the returned promise so pending work can reach the disk.
  onCloseRequested?: (request?: CloseRequest) => Promise<void> | void;
}

declare global {
  interface Window {
    __KELVARN_INTERNALS__?: KelvarnInternals;
  }
}

function internals(): KelvarnInternals {
  const bridge = window.__KELVARN_INTERNALS__;
  if (!bridge) throw 'The host bridge is not available';
  return bridge;
}

export function invoke<T = unknown>(command: string, args: InvokeArgs = {}): Promise<T> {
  try {
    return internals().invoke(command, args) as Promise<T>;
  } catch (error) {
    return Promise.reject(error);
  }
}

export function setCloseRequestedHandler(
  handler: ((request?: CloseRequest) => Promise<void> | void) | undefined,
): void {
  const bridge = window.__KELVARN_INTERNALS__;
  if (bridge) bridge.onCloseRequested = handler;
}

// Error texts from the host are strings; anything else is turned into readable text.
export function errorText(error: unknown): string {
  if (typeof error === 'string') return error;
  if (error instanceof Error) return error.message;
  return String(error);
}
