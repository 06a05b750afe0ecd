// console-e2e: the operator console driven in a real headless Chromium against a real
// pellora-server on a free loopback port with a fresh SQLite database.
//
//   node console-e2e.mjs --server build/server/pellora-server [--chromium /usr/bin/chromium]
//   node console-e2e.mjs --server ... --screens docs/screens   (seeds realistic data, saves PNGs)
//
// The tests act as an operator does (typing into the console's forms) and check the effect as
// the game sees it, through the game's own API: the coupon redeems, the gift is in the mailbox,
// the notice is in the feed, the version record reads back.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { mkdtempSync, mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import puppeteer from 'puppeteer-core';

function option(name) {
  const i = process.argv.indexOf(`--${name}`);
  return i > 0 ? process.argv[i + 1] : undefined;
}

const serverBin = option('server') ?? process.env.PELLORA_SERVER_BIN;
const chromiumBin = option('chromium') ?? process.env.PELLORA_CHROMIUM ?? '/usr/bin/chromium';
const screensDir = option('screens');
const work = mkdtempSync(path.join(tmpdir(), 'pellora-console-e2e-'));
const adminKey = randomBytes(18).toString('base64url');
const WAIT = 60_000; // generous: CI may have two cores shared with other tests

// ---- A real server ---------------------------------------------------------------------------

async function startServer(name, key) {
  const dir = path.join(work, name);
  mkdirSync(dir);
  // A cheap device-secret hash and no rate limits keep the many sign-ins of the tests fast.
  writeFileSync(path.join(dir, 'settings.json'), JSON.stringify({ kdf_iterations: 1000, threads: 16, signin_per_sec: 0, writes_per_sec: 0, unchecked_scores: true }));
  const env = { ...process.env, PELLORA_SETTINGS: path.join(dir, 'settings.json') };
  delete env.PELLORA_ADMIN_KEY;
  delete env.PELLORA_DB;
  if (key) env.PELLORA_ADMIN_KEY = key;
  const child = spawn(serverBin, ['--db', path.join(dir, 'server.db'), '--host', '127.0.0.1', '--port', '0'], {
    env,
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const port = await new Promise((resolve, reject) => {
    let out = '';
    const timer = setTimeout(() => reject(new Error(`${name} server did not start: ${out}`)), WAIT);
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const m = /listening on 127\.0\.0\.1:(\d+)/.exec(out);
      if (m) {
        clearTimeout(timer);
        resolve(Number(m[1]));
      }
    });
    child.on('exit', (code) => reject(new Error(`${name} server exited with ${code}: ${out}`)));
  });
  child.stdout.resume();
  return { child, base: `http://127.0.0.1:${port}` };
}

// SIGTERM lets the server finish; it then waits for the browser's idle keep-alive connections,
// which a server that wrote nothing need not do (SIGKILL).
function stopServer(server, signal = 'SIGTERM') {
  if (!server || server.child.exitCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    server.child.on('exit', resolve);
    server.child.kill(signal);
  });
}

// ---- The game's side, through its API ---------------------------------------------------------

class Game {
  constructor(base) {
    this.base = base;
  }
  async call(method, p, body, token) {
    const headers = { 'Content-Type': 'application/json' };
    if (token) headers.Authorization = `Bearer ${token}`;
    const res = await fetch(this.base + p, { method, headers, body: method === 'GET' ? undefined : JSON.stringify(body ?? {}) });
    return { status: res.status, body: await res.json() };
  }
  async admin(method, p, body) {
    const res = await fetch(this.base + p, {
      method,
      headers: { 'Content-Type': 'application/json', 'X-Admin-Key': adminKey },
      body: method === 'GET' ? undefined : JSON.stringify(body ?? {}),
    });
    return { status: res.status, body: await res.json() };
  }
  async player(device, nickname) {
    const r = await this.call('POST', '/v1/auth/signin', { device_id: device, device_secret: `secret-of-${device}-0001` });
    assert.equal(r.status, 200, JSON.stringify(r.body));
    const p = { uid: r.body.uid, token: r.body.token, nickname };
    if (nickname) assert.equal((await this.call('PUT', '/v1/identity', { nickname, language: 'ko' }, p.token)).status, 200);
    return p;
  }
}

// ---- The browser -----------------------------------------------------------------------------

async function launch() {
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--lang=ko-KR'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({
    executablePath: chromiumBin,
    headless: true,
    userDataDir: mkdtempSync(path.join(work, 'chromium-')),
    args,
    protocolTimeout: 180_000,
  });
}

async function newPage(browser) {
  const page = await browser.newPage();
  page.setDefaultTimeout(WAIT);
  await page.setViewport({ width: 1280, height: 900 });
  page.on('pageerror', (e) => console.error('page error:', e.message));
  return page;
}

// Shows a console page and waits for `ready` to be on it.
async function open(page, hash, ready) {
  await page.evaluate((h) => {
    if (location.hash === h) location.hash = '#_';
    location.hash = h;
  }, hash);
  await page.waitForSelector(`.content[data-page="${hash.slice(1).split('/')[0]}"] ${ready}`);
}

async function typeInto(page, selector, text) {
  await page.$eval(selector, (e) => (e.value = ''));
  await page.type(selector, text);
}

async function setValue(page, selector, value) {
  await page.$eval(selector, (e, v) => {
    e.value = v;
    e.dispatchEvent(new Event('input', { bubbles: true }));
  }, value);
}

const text = (page, selector) => page.$eval(selector, (e) => e.textContent);

async function waitForStatus(page, formSelector) {
  await page.waitForFunction((s) => document.querySelector(`${s} .status`)?.className.match(/ok|error/), {}, formSelector);
  return page.$eval(`${formSelector} .status`, (e) => ({ ok: e.classList.contains('ok'), text: e.textContent }));
}

async function signIn(page, base) {
  await page.goto(`${base}/console`);
  await page.waitForSelector('#signin input[name=key]');
  await page.type('#signin input[name=key]', adminKey);
  await page.click('#signin button[type=submit]');
  await page.waitForSelector('.content[data-page="overview"] #database');
}

function localInput(sec) {
  const d = new Date(sec * 1000);
  const p = (n) => String(n).padStart(2, '0');
  return `${d.getFullYear()}-${p(d.getMonth() + 1)}-${p(d.getDate())}T${p(d.getHours())}:${p(d.getMinutes())}`;
}

const BOARD = 'Pellora-RANK-A01270B3-7AFED569';
const PREVIOUS = 'Pellora-RANK-21DE85D1-03980325';

// ---- Tests -----------------------------------------------------------------------------------

async function runTests() {
  let server, browser, page, game;
  const requests = [];

  before(async () => {
    server = await startServer('main', adminKey);
    game = new Game(server.base);
    browser = await launch();
    page = await newPage(browser);
    page.on('request', (r) => requests.push({ url: r.url(), headers: r.headers() }));
  });

  after(async () => {
    await browser?.close();
    await stopServer(server);
    rmSync(work, { recursive: true, force: true });
  });

  test('the console refuses to load when the server has no admin key', async () => {
    const keyless = await startServer('keyless', '');
    try {
      const p = await newPage(browser);
      const res = await p.goto(`${keyless.base}/console`);
      assert.equal(res.status(), 403);
      assert.match(await p.$eval('h1', (e) => e.textContent), /console is off/);
      assert.equal(await p.$('#signin'), null);
      await p.close();
    } finally {
      await stopServer(keyless, 'SIGKILL');
    }
  });

  test('signs in with the admin key, which stays in the tab and travels only in the header', async () => {
    await page.goto(`${server.base}/console`);
    await page.waitForSelector('#signin input[name=key]');
    await page.type('#signin input[name=key]', 'not-the-admin-key-at-all');
    await page.click('#signin button[type=submit]');
    assert.match((await waitForStatus(page, '#signin')).text, /not the admin key/);

    await typeInto(page, '#signin input[name=key]', adminKey);
    await page.click('#signin button[type=submit]');
    await page.waitForSelector('.content[data-page="overview"] #database');
    assert.match(await text(page, '#database'), /^sqlite — .*server\.db$/);

    // A reload keeps the key (same tab); a new tab has to sign in again.
    await page.reload();
    await page.waitForSelector('.content[data-page="overview"] #database');
    const other = await newPage(browser);
    await other.goto(`${server.base}/console`);
    await other.waitForSelector('#signin');
    await other.close();

    assert.deepEqual(await page.cookies(), []);
    assert.equal(await page.evaluate(() => document.cookie), '');
    const admin = requests.filter((r) => r.url.includes('/v1/admin/'));
    assert.ok(admin.length > 0);
    for (const r of requests) assert.ok(!r.url.includes(adminKey), `the key is in ${r.url}`);
    assert.ok(admin.every((r) => r.headers['x-admin-key'] !== undefined));
  });

  test('a coupon created in the console is redeemed by a player and counted', async () => {
    const p = await game.player('device-coupon-0001', '봄바람');
    await open(page, '#coupons', '#coupon-form');
    await typeInto(page, '#coupon-form input[name=code]', 'spring2025');
    await page.select('#coupon-form select[name=item]', 'gem');
    await typeInto(page, '#coupon-form input[name=count]', '50');
    await typeInto(page, '#coupon-form input[name=limit]', '10');
    await page.click('#coupon-form button[type=submit]');
    assert.deepEqual(await waitForStatus(page, '#coupon-form'), { ok: true, text: 'Created SPRING2025.' });
    await page.waitForSelector('#coupon-list tr[data-code="SPRING2025"]');

    const r = await game.call('POST', '/v1/coupons/redeem', { code: 'SPRING2025' }, p.token);
    assert.deepEqual(r.body, { item_code: 'gem', item_count: 50 });
    await open(page, '#coupons', '#coupon-list tr[data-code="SPRING2025"]');
    assert.equal(await text(page, '#coupon-list tr[data-code="SPRING2025"] .used'), '1 / 10');

    await open(page, `#players/${p.uid}`, '#player-coupons table');
    assert.match(await text(page, '#player-coupons tbody'), /SPRING2025.*gem × 50/);

    // Ending it early: the next player is refused.
    await open(page, '#coupons', '#coupon-list tr[data-code="SPRING2025"] button');
    await page.click('#coupon-list tr[data-code="SPRING2025"] button');
    await page.click('#coupon-list tr[data-code="SPRING2025"] button');
    await page.waitForFunction(() => document.querySelector('#coupon-list tr[data-code="SPRING2025"]')?.textContent.includes('ended'));
    const late = await game.player('device-coupon-0002', '늦잠');
    assert.equal((await game.call('POST', '/v1/coupons/redeem', { code: 'SPRING2025' }, late.token)).body.error.code, 'coupon_not_active');
  });

  test('a gift sent from the console arrives in the player mailbox in the five-field form', async () => {
    const p = await game.player('device-gift-0001', '눈사람');
    await open(page, `#players/${p.uid}`, '#gift-form');
    assert.equal(await text(page, '#player-nickname'), '눈사람');

    await page.select('#gift-form select[name=item]', 'gem');
    await setValue(page, '#gift-form input[name=count]', '300');
    await setValue(page, '#gift-form input[name=title]', '점검/보상');
    await page.click('#gift-form button[type=submit]');
    assert.match((await waitForStatus(page, '#gift-form')).text, /may not contain "\/"/);
    assert.equal((await game.call('GET', '/v1/mailbox', null, p.token)).body.item.length, 0);

    await setValue(page, '#gift-form input[name=title]', '사과의 선물');
    const preview = await text(page, '#gift-preview');
    assert.match(preview, /^op[0-9a-f]{8}\/사과의 선물\/0\/300\/0$/);
    await page.click('#gift-form button[type=submit]');
    assert.equal((await waitForStatus(page, '#gift-form')).ok, true);

    const items = (await game.call('GET', '/v1/mailbox', null, p.token)).body.item;
    assert.equal(items.length, 1);
    assert.deepEqual([items[0].item_code, items[0].item_count, items[0].message], ['gem', 300, preview]);
    await page.waitForFunction((m) => document.querySelector('#player-mailbox tbody')?.textContent.includes(m), {}, preview);
  });

  test('a notice published in the console is read from the game feed; a scheduled one can be withdrawn', async () => {
    const p = await game.player('device-notice-0001', '알림이');
    await open(page, '#notices', '#notice-form');
    await typeInto(page, '#notice-form input[name=title]', '점검 안내');
    await typeInto(page, '#notice-form textarea[name=body]', '오늘 밤 점검이 있습니다.');
    await page.click('#notice-form button[type=submit]');
    assert.match((await waitForStatus(page, '#notice-form')).text, /^Published as notice \d+\.$/);
    const feed = (await game.call('GET', '/v1/notices?after=0', null, p.token)).body.notices;
    assert.deepEqual(feed.map((n) => [n.title, n.body]), [['점검 안내', '오늘 밤 점검이 있습니다.']]);

    await typeInto(page, '#notice-form input[name=title]', '다음 주 이벤트');
    await typeInto(page, '#notice-form textarea[name=body]', '곧 시작합니다.');
    await setValue(page, '#notice-form input[name=when]', localInput(Date.now() / 1000 + 2 * 86400));
    await page.click('#notice-form button[type=submit]');
    assert.match((await waitForStatus(page, '#notice-form')).text, /^Scheduled for /);
    await page.waitForFunction(() => document.querySelector('#notices-scheduled tbody')?.textContent.includes('다음 주 이벤트'));
    assert.equal((await game.call('GET', '/v1/notices?after=0', null, p.token)).body.notices.length, 1);
    await page.click('#notices-scheduled tbody button');
    await page.click('#notices-scheduled tbody button'); // the second click confirms
    await page.waitForFunction(() => !document.querySelector('#notices-scheduled tbody'));
  });

  test('the version gate set in the console is the record the game reads at start-up', async () => {
    const p = await game.player('device-version-0001', '버전');
    await open(page, '#version', '#version-form');
    await typeInto(page, '#version-form input[name=version]', '1.2.3');
    await page.click('#version-form button[type=submit]');
    assert.equal((await waitForStatus(page, '#version-form')).ok, true);
    assert.equal(await text(page, '#version-current'), '1.2.3');
    assert.equal((await game.call('GET', '/v1/records/Profile/version', null, p.token)).body.value, '1.2.3');
  });

  test('nicknames holding markup show as text, and boards page on the server', async () => {
    // At most 24 characters, as nicknames are.
    const markup = '<img src=x onerror=a=1>김';
    const players = [await game.player('device-markup-0001', markup)];
    await game.call('POST', `/v1/leaderboards/${BOARD}/scores`, { score: 999_999 }, players[0].token);
    for (let i = 2; i <= 30; ++i) {
      const p = await game.player(`device-board-${String(i).padStart(4, '0')}`, `선수${i}`);
      await game.call('POST', `/v1/leaderboards/${BOARD}/scores`, { score: 10_000 - i }, p.token);
    }
    await open(page, `#boards/${BOARD}`, '#board-entries table');
    const firstRow = await page.$$eval('#board-entries tbody tr:first-child td', (tds) => tds.map((td) => td.textContent));
    assert.deepEqual(firstRow.slice(0, 2), ['1', markup]);
    assert.equal(await page.$('#board-entries img'), null);
    assert.equal(await page.evaluate(() => window.a), undefined);
    assert.match(await text(page, '#board-entries .pager'), /1–25 of 30/);

    const before = requests.length;
    await page.click('#board-entries .pager button:last-child');
    await page.waitForFunction(() => document.querySelector('#board-entries .pager')?.textContent.includes('26–30 of 30'));
    assert.ok(requests.slice(before).some((r) => r.url.includes('/entries?offset=25&limit=25')));
    assert.equal((await page.$$('#board-entries tbody tr')).length, 5);

    await typeInto(page, '#board-player input[name=uid]', players[0].uid);
    await page.click('#board-player button');
    await page.waitForSelector('#board-entries ~ * .found dl, .found dl');
    assert.match(await text(page, '.found dl'), /rank1nickname<img src=x onerror=a=1>김/);

    await open(page, '#players', '#player-search');
    await typeInto(page, '#player-search input[name=q]', '<img');
    await page.click('#player-search button');
    await page.waitForFunction((m) => document.querySelector('#player-results tbody a')?.textContent === m, {}, markup);
    assert.equal(await page.$('#player-results img'), null);
    assert.equal(await page.evaluate(() => window.a), undefined);
  });
}

// ---- Screenshots with realistic data ---------------------------------------------------------

const NICKNAMES = ['눈사람', '달빛토끼', 'ready_Player_1', '김치전사', '하늘바라기', '별똥별', '고양이발', '푸른바다',
  '불꽃마법사', '모험가J', '새벽이슬', '초코칩', '구름빵', 'Luna', '도토리', '<b>장난꾸러기</b>', '얼음공주', '번개',
  '호랑이기운', '바람의검', '말랑콩떡', 'snowfox', '꿀벌', '은하수', '달팽이', '코코아', '밤하늘', '빙수', '딸기우유',
  '겨울왕', '펭귄', '사과나무', '솜사탕', '여우비', '라면왕', 'mintchoco', '너구리', '토끼풀', '별빛', '해바라기',
  '눈꽃', '감자칩', '파도', '참새', '붕어빵'];

async function seed(game) {
  const now = Math.floor(Date.now() / 1000);
  const players = [];
  for (const [i, nickname] of NICKNAMES.entries()) {
    const p = await game.player(`device-screen-${String(i).padStart(4, '0')}`, nickname);
    players.push(p);
    const score = 152_000 - i * 2_870 - (i % 3) * 415;
    await game.call('POST', `/v1/leaderboards/${BOARD}/scores`, { score, data: { _version: '1.0.2', _skin: i % 7 } }, p.token);
    if (i % 2 === 0) await game.call('POST', `/v1/leaderboards/${PREVIOUS}/scores`, { score: Math.floor(score * 0.8), data: { _version: '1.0.1', _skin: i % 5 } }, p.token);
    if (i < 30) await game.call('POST', '/v1/access', {}, p.token);
  }
  const snow = players[0];
  await game.call('PUT', `/v1/records/User/${snow.uid}`, {
    _property: { _nickName: '눈사람', _skin: 3, _skins: [0, 1, 3] },
    _status: { _coin: 12_400, _gem: 310, _ap: 5, _level: 27 },
    _statistics: { _playCount: 184, _bestScore: 152_000, _wholeAccessTime: 93_600 },
    _record: { _stage: 14 },
    _util: { _lastSave: Date.now() },
  }, snow.token);

  await game.admin('POST', '/v1/admin/coupons', { code: 'LAUNCH', item_code: 'coin', item_count: 1000, use_limit: 0 });
  await game.admin('POST', '/v1/admin/coupons', { code: 'WELCOME2025', item_code: 'gem', item_count: 100, use_limit: 1000, starts_at: now - 30 * 86400, ends_at: now + 60 * 86400 });
  await game.admin('POST', '/v1/admin/coupons', { code: 'SPRING2025', item_code: 'coin', item_count: 5000, use_limit: 200, starts_at: now - 10 * 86400, ends_at: now + 20 * 86400 });
  await game.admin('POST', '/v1/admin/coupons', { code: 'SKINDAY', item_code: 'skin', item_count: 1, use_limit: 500, starts_at: now + 5 * 86400, ends_at: now + 6 * 86400 });
  for (const [i, p] of players.entries()) {
    if (i < 24) await game.call('POST', '/v1/coupons/redeem', { code: 'welcome2025' }, p.token);
    if (i % 4 === 1) await game.call('POST', '/v1/coupons/redeem', { code: 'SPRING2025' }, p.token);
    if (i < 9) await game.call('POST', '/v1/coupons/redeem', { code: 'LAUNCH' }, p.token);
  }
  await game.admin('POST', '/v1/admin/coupons/LAUNCH/end');
  // The usual mistakes of a day: unknown and repeated coupons, a blank nickname, an expired token.
  for (const code of ['WELCOME', 'FREEGEM', 'welcome2025']) await game.call('POST', '/v1/coupons/redeem', { code }, players[1].token);
  await game.call('PUT', '/v1/identity', { nickname: '   ' }, players[2].token);
  await game.call('POST', '/v1/mailbox/999999/use', {}, players[3].token);

  for (const [message, count] of [['op1a2b3c4d/점검 보상/1000/10/1', 0], ['op5e6f7a8b/사과의 선물/0/300/0', 300]])
    await game.admin('POST', '/v1/admin/gifts', { to: snow.uid, item_code: count ? 'gem' : 'pack', item_count: count, message, expire_sec: 7 * 86400 });
  const box = (await game.call('GET', '/v1/mailbox', null, snow.token)).body.item;
  await game.call('POST', `/v1/mailbox/${box[0].uid}/use`, {}, snow.token);

  await game.admin('POST', '/v1/admin/notices', { title: '점검 안내', body: '오늘 밤 2시부터 4시까지 서버 점검이 있습니다.' });
  await game.admin('POST', '/v1/admin/notices', { title: '봄맞이 이벤트', body: '쿠폰 SPRING2025로 코인 5000개를 받으세요!' });
  await game.admin('POST', '/v1/admin/notices/scheduled', { title: '새 시즌 시작', body: '새 시즌 랭킹이 열립니다.\n지난 시즌 보상은 우편함으로 보내 드립니다.', publish_at: now + 3 * 86400 });
  await game.admin('PUT', '/v1/admin/version', { version: '1.0.3' });
  return { snow };
}

async function takeScreens() {
  mkdirSync(screensDir, { recursive: true });
  const server = await startServer('screens', adminKey);
  const browser = await launch();
  try {
    const game = new Game(server.base);
    const { snow } = await seed(game);
    const page = await newPage(browser);
    const shot = async (name) => {
      await page.evaluate(() => document.activeElement?.blur());
      await page.screenshot({ path: path.join(screensDir, `console_${name}.png`), fullPage: true });
      console.log(`saved ${path.join(screensDir, `console_${name}.png`)}`);
    };
    await page.goto(`${server.base}/console`);
    await page.waitForSelector('#signin input[name=key]');
    await shot('signin');
    await page.type('#signin input[name=key]', adminKey);
    await page.click('#signin button[type=submit]');
    await page.waitForSelector('.content[data-page="overview"] #database');
    await shot('overview');

    await open(page, `#boards/${BOARD}`, '#board-entries table');
    await page.type('#board-player input[name=uid]', snow.uid);
    await page.click('#board-player button');
    await page.waitForSelector('.found dl');
    await shot('boards');

    await open(page, '#players', '#player-results table');
    await shot('players');

    await open(page, `#players/${snow.uid}`, '#player-mailbox table');
    await page.select('#gift-form select[name=item]', 'gem');
    await setValue(page, '#gift-form input[name=count]', '500');
    await setValue(page, '#gift-form input[name=title]', '랭킹 1위 축하');
    await shot('player');

    await open(page, '#coupons', '#coupon-list table');
    await shot('coupons');
    await open(page, '#notices', '#notices-published table');
    await shot('notices');
    await open(page, '#version', '#version-form');
    await shot('version');
  } finally {
    await browser.close();
    await stopServer(server);
    rmSync(work, { recursive: true, force: true });
  }
}

if (screensDir) await takeScreens();
else await runTests();
