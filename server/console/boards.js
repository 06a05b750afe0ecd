// boards: every leaderboard with its size, one board's entries a page at a time (or from a
// given rank), and one player's rank and entry on it.
import { api, enc, query } from './api.js';
import { card, el, number, pager, replace, status, table } from './dom.js';

const PAGE = 25;

const dataText = (data) => (data === null || data === undefined ? '' : JSON.stringify(data));
const playerLink = (uid) => el('a', { href: `#players/${enc(uid)}` }, uid);

async function boardList(root, offset, chosen) {
  const page = await api('GET', `/v1/admin/leaderboards?${query({ offset, limit: PAGE })}`);
  replace(
    root,
    table(
      [
        { title: 'board', cell: (b) => el('a', { href: `#boards/${enc(b.board)}`, class: b.board === chosen ? 'current' : null }, b.board) },
        { title: 'entries', cell: (b) => number(b.entries), class: 'num' },
        { title: 'top score', cell: (b) => number(b.top_score), class: 'num' },
      ],
      page.items,
      'No scores have been recorded yet.',
    ),
    pager(page, (next) => boardList(root, next, chosen)),
  );
}

async function entries(root, board, offset) {
  const page = await api('GET', `/v1/admin/leaderboards/${enc(board)}/entries?${query({ offset, limit: PAGE })}`);
  replace(
    root,
    table(
      [
        { title: 'rank', cell: (e) => number(e.rank), class: 'num' },
        { title: 'nickname', cell: (e) => el('span', { class: 'nick' }, e.nickname) },
        { title: 'account', cell: (e) => playerLink(e.uid) },
        { title: 'score', cell: (e) => number(e.score), class: 'num' },
        { title: 'data', cell: (e) => el('code', { class: 'data' }, dataText(e.data)) },
      ],
      page.items,
      'This board is empty.',
    ),
    pager(page, (next) => entries(root, board, next)),
  );
}

function boardTools(board, list) {
  const rank = el('input', { type: 'number', min: 1, step: 1, name: 'rank', placeholder: '1' });
  const uid = el('input', { type: 'text', name: 'uid', placeholder: 'account id', size: 26 });
  const found = el('div', { class: 'found' });
  const report = status();
  const toRank = el('form', { class: 'inline', id: 'board-rank' }, el('label', {}, 'From rank ', rank), el('button', { type: 'submit' }, 'Show'));
  toRank.addEventListener('submit', (event) => {
    event.preventDefault();
    const r = Math.max(1, Math.floor(Number(rank.value) || 1));
    entries(list, board, Math.floor((r - 1) / PAGE) * PAGE).catch((e) => report.fail(e));
  });
  const findPlayer = el('form', { class: 'inline', id: 'board-player' }, el('label', {}, 'Player ', uid), el('button', { type: 'submit' }, 'Find rank'));
  findPlayer.addEventListener('submit', async (event) => {
    event.preventDefault();
    report.clear();
    try {
      const e = await api('GET', `/v1/admin/leaderboards/${enc(board)}/players/${enc(uid.value.trim())}`);
      if (e.ranking < 0) return replace(found, el('p', { class: 'muted' }, 'This account has no entry on this board.'));
      replace(
        found,
        el('dl', { class: 'entry' },
          el('dt', {}, 'rank'), el('dd', {}, number(e.ranking)),
          el('dt', {}, 'nickname'), el('dd', { class: 'nick' }, e.nickname),
          el('dt', {}, 'account'), el('dd', {}, playerLink(e.uid)),
          el('dt', {}, 'score'), el('dd', {}, number(e.score)),
          el('dt', {}, 'data'), el('dd', {}, el('code', { class: 'data' }, dataText(e.data)))),
        el('button', { type: 'button', onclick: () => entries(list, board, Math.floor((e.ranking - 1) / PAGE) * PAGE) }, 'Show its page'),
      );
    } catch (error) {
      report.fail(error);
    }
  });
  return el('div', {}, el('div', { class: 'toolbar' }, toRank, findPlayer), report, found);
}

export async function render(root, [board]) {
  const list = el('div', { id: 'board-list' });
  replace(root, el('h1', {}, 'Leaderboards'));
  const boardsCard = card('Boards', list);
  root.append(boardsCard);
  await boardList(list, 0, board);
  if (!board) return;
  const rows = el('div', { id: 'board-entries' });
  root.append(card(board, boardTools(board, rows), rows));
  await entries(rows, board, 0);
}
