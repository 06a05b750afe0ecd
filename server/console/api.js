// api: the admin API as the console calls it. The key lives in this tab's sessionStorage only
// (gone when the tab closes, never shared with other tabs), travels in the X-Admin-Key header of
// each request, and never appears in a URL or a cookie; requests are sent without credentials.

const KEY = 'pellora.console.adminKey';

export const session = {
  get key() {
    return sessionStorage.getItem(KEY) ?? '';
  },
  set key(value) {
    sessionStorage.setItem(KEY, value);
  },
  clear() {
    sessionStorage.removeItem(KEY);
  },
};

export class ApiError extends Error {
  constructor(status, code, message) {
    super(message);
    this.status = status;
    this.code = code;
  }
}

// Called when the server turns the key down, so the console can ask for it again.
let onKeyRejected = () => {};
export function whenKeyRejected(handler) {
  onKeyRejected = handler;
}

export async function api(method, path, body) {
  const headers = { 'X-Admin-Key': session.key, Accept: 'application/json' };
  const init = { method, headers, credentials: 'omit', cache: 'no-store' };
  if (method !== 'GET') {
    headers['Content-Type'] = 'application/json';
    init.body = JSON.stringify(body ?? {});
  }
  let res;
  try {
    res = await fetch(path, init);
  } catch {
    throw new ApiError(0, 'unreachable', 'The server cannot be reached.');
  }
  const data = await res.json().catch(() => ({}));
  if (!res.ok) {
    const error = data.error ?? {};
    if (res.status === 401 && error.code === 'admin_key_invalid') onKeyRejected();
    throw new ApiError(res.status, error.code ?? 'http_error', error.message ?? `HTTP ${res.status}`);
  }
  return data;
}

// "a=1&b=x" from an object, leaving out empty values; every value is encoded.
export function query(params) {
  const list = Object.entries(params).filter(([, v]) => v !== undefined && v !== null && v !== '');
  return new URLSearchParams(list.map(([k, v]) => [k, String(v)])).toString();
}

export const enc = encodeURIComponent;
