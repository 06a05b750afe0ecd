// players: find an account by its id or a part of its nickname; one player's account, profile
// record (read only), mailbox and coupon redemptions, and a gift to their mailbox.
import { api, enc, query } from './api.js';
import { ITEMS, composeGift, newKey } from './gift.js';
import { card, el, field, number, pager, replace, status, table, time } from './dom.js';

const PAGE = 25;

async function results(root, q, offset) {
  const page = await api('GET', `/v1/admin/players?${query({ q, offset, limit: PAGE })}`);
  replace(
    root,
    table(
      [
        { title: 'nickname', cell: (a) => el('a', { href: `#players/${enc(a.uid)}`, class: 'nick' }, a.nickname || '(no nickname)') },
        { title: 'account', cell: (a) => el('code', {}, a.uid) },
        { title: 'language', cell: (a) => a.language },
        { title: 'created', cell: (a) => time(a.created_at) },
        { title: 'last access', cell: (a) => time(a.last_access) },
      ],
      page.items,
      q ? 'No account matches.' : 'No accounts yet.',
    ),
    pager(page, (next) => results(root, q, next)),
  );
}

function search(root) {
  const q = el('input', { type: 'search', name: 'q', placeholder: 'account id or part of a nickname', size: 36 });
  const list = el('div', { id: 'player-results' });
  const report = status();
  const form = el('form', { class: 'inline', id: 'player-search' }, q, el('button', { type: 'submit' }, 'Find'));
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    report.clear();
    results(list, q.value.trim(), 0).catch((e) => report.fail(e));
  });
  replace(root, el('h1', {}, 'Players'), card('Find a player', form, report, list));
  return results(list, '', 0);
}

function mailboxState(e, now) {
  if (e.used_at) return `used ${time(e.used_at)}`;
  if (e.expires_at <= now) return 'expired';
  return 'waiting';
}

async function mailbox(root, uid, offset) {
  const page = await api('GET', `/v1/admin/players/${enc(uid)}/mailbox?${query({ offset, limit: PAGE })}`);
  const now = Date.now() / 1000;
  replace(
    root,
    table(
      [
        { title: 'id', cell: (e) => e.id, class: 'num' },
        { title: 'item', cell: (e) => `${e.item_code} × ${number(e.item_count)}` },
        { title: 'message', cell: (e) => el('span', { class: 'message' }, e.message) },
        { title: 'sent', cell: (e) => time(e.created_at) },
        { title: 'expires', cell: (e) => time(e.expires_at) },
        { title: 'state', cell: (e) => mailboxState(e, now) },
      ],
      page.items,
      'The mailbox is empty.',
    ),
    pager(page, (next) => mailbox(root, uid, next)),
  );
}

async function redemptions(root, uid, offset) {
  const page = await api('GET', `/v1/admin/players/${enc(uid)}/coupons?${query({ offset, limit: PAGE })}`);
  replace(
    root,
    table(
      [
        { title: 'coupon', cell: (r) => el('code', {}, r.code) },
        { title: 'item', cell: (r) => `${r.item_code} × ${number(r.item_count)}` },
        { title: 'redeemed', cell: (r) => time(r.redeemed_at) },
      ],
      page.items,
      'No coupon redeemed.',
    ),
    pager(page, (next) => redemptions(root, uid, next)),
  );
}

function giftForm(uid, onSent) {
  const item = el('select', { name: 'item' }, ITEMS.map((i) => el('option', { value: i }, i)));
  const count = el('input', { type: 'number', name: 'count', min: 0, value: '100' });
  const title = el('input', { type: 'text', name: 'title', maxlength: 60, placeholder: '사과의 선물' });
  const coin = el('input', { type: 'number', name: 'coin', min: 0, value: '0' });
  const gem = el('input', { type: 'number', name: 'gem', min: 0, value: '0' });
  const ap = el('input', { type: 'number', name: 'ap', min: 0, value: '0' });
  const days = el('input', { type: 'number', name: 'days', min: 1, max: 90, value: '7' });
  const preview = el('code', { class: 'preview', id: 'gift-preview' });
  const report = status();
  let key = newKey();
  const values = () => ({ key, item: item.value, count: count.value, title: title.value, coin: coin.value, gem: gem.value, ap: ap.value, days: days.value });
  const update = () => {
    // Coin, gem and AP gifts carry their count in the message's own field.
    for (const [name, input] of [['coin', coin], ['gem', gem], ['ap', ap]]) {
      const mirrored = item.value === name;
      if (input.disabled && !mirrored) input.value = '0';
      input.disabled = mirrored;
      if (mirrored) input.value = count.value;
    }
    const g = composeGift(values());
    replace(preview, g.error ? '' : g.message);
  };
  const form = el(
    'form',
    { id: 'gift-form', class: 'form' },
    el('div', { class: 'row' }, field('Item', item), field('Count', count), field('Days', days, 'until it expires')),
    field('Title', title, 'shown in the mailbox; no "/"'),
    el('div', { class: 'row' }, field('Coin', coin), field('Gem', gem), field('AP', ap)),
    el('p', { class: 'muted' }, 'Message: ', preview),
    el('button', { type: 'submit' }, 'Send gift'),
    report,
  );
  form.addEventListener('input', update);
  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    report.clear();
    const g = composeGift(values());
    if (g.error) return report.fail(new Error(g.error));
    try {
      await api('POST', '/v1/admin/gifts', { to: uid, ...g.body });
      report.ok(`Sent: ${g.message}`);
      key = newKey();
      update();
      onSent();
    } catch (error) {
      report.fail(error);
    }
  });
  update();
  return form;
}

async function player(root, uid) {
  const p = await api('GET', `/v1/admin/players/${enc(uid)}`);
  const box = el('div', { id: 'player-mailbox' });
  const coupons = el('div', { id: 'player-coupons' });
  replace(
    root,
    el('div', { class: 'toolbar' }, el('h1', { class: 'nick' }, p.nickname || '(no nickname)'), el('a', { href: '#players' }, '‹ All players')),
    el(
      'div',
      { class: 'grid' },
      card('Account', el('dl', {},
        el('dt', {}, 'account'), el('dd', {}, el('code', { id: 'player-uid' }, p.uid)),
        el('dt', {}, 'nickname'), el('dd', { class: 'nick', id: 'player-nickname' }, p.nickname),
        el('dt', {}, 'language'), el('dd', {}, p.language),
        el('dt', {}, 'created'), el('dd', {}, time(p.created_at)),
        el('dt', {}, 'last access'), el('dd', {}, time(p.last_access)))),
      card('Send a gift', giftForm(uid, () => mailbox(box, uid, 0))),
    ),
    card('Mailbox', box),
    card('Coupon redemptions', coupons),
    card('Profile record (read only)', el('pre', { class: 'record', id: 'player-profile' }, p.profile === null ? 'No profile saved.' : JSON.stringify(p.profile, null, 2))),
  );
  await Promise.all([mailbox(box, uid, 0), redemptions(coupons, uid, 0)]);
}

export function render(root, [uid]) {
  return uid ? player(root, uid) : search(root);
}
