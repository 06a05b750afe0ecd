// gift: the five-field message the game reads from an operator's gift, "key/title/coin/gem/ap",
// checked here as the server checks it (the server refuses any other form) so the operator sees
// the problem before sending.

export const ITEMS = ['coin', 'gem', 'ap', 'skin', 'pack'];
const MESSAGE_MAX = 256;
const COUNT_MAX = 1_000_000_000;

export function newKey() {
  const bytes = crypto.getRandomValues(new Uint8Array(4));
  return 'op' + Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
}

// A whole decimal number within [0, max], or null.
function amount(text, max = COUNT_MAX) {
  const t = String(text).trim();
  if (!/^[0-9]{1,10}$/.test(t)) return null;
  const n = Number(t);
  return n <= max ? n : null;
}

// {message, body} ready to send, or {error}.
export function composeGift({ key, item, count, title, coin, gem, ap, days }) {
  if (!ITEMS.includes(item)) return { error: 'Choose what the gift holds.' };
  const n = amount(count);
  if (n === null) return { error: 'The count must be a whole number from 0 to 1,000,000,000.' };
  const t = String(title).trim();
  if (!t) return { error: 'The title is required: the game shows it in the mailbox.' };
  if (t.includes('/')) return { error: 'The title may not contain "/": it separates the fields of the message.' };
  if (/[\u0000-\u001f\u007f-\u009f]/.test(t)) return { error: 'The title may not contain control characters.' };
  const amounts = [coin, gem, ap].map((v) => amount(v === '' ? 0 : v));
  if (amounts.includes(null)) return { error: 'Coin, gem and AP must be whole numbers from 0 to 1,000,000,000.' };
  // The game reads a pack's amounts from the message and the others' from the count.
  const index = ['coin', 'gem', 'ap'].indexOf(item);
  if (index >= 0) amounts[index] = n;
  const d = amount(days, 90);
  if (d === null || d < 1) return { error: 'The gift lasts 1 to 90 days.' };
  const message = [key, t, ...amounts].join('/');
  if ([...message].length > MESSAGE_MAX) return { error: `The message is longer than ${MESSAGE_MAX} characters.` };
  return { message, body: { item_code: item, item_count: n, message, expire_sec: d * 86400 } };
}
