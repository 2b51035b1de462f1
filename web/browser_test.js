// The game played from the web page in headless Chromium, as a caller does:
// scripts/serve's server on a fresh game directory, a tab that logs on a new
// caller, enlists a pilot, reaches the Rebel Camp, flies out on patrol and
// back and looks at the stats, a second tab that plays at the same time on
// another node and sees both pilots in the on-line list, a third that finds
// the game full and calls again once a node is free, and a closed tab that
// ends its node as a hang-up, leaving its pilot as the last prompt saved it.
// The page is looked at at a desktop's size and a phone's: the heading, the
// line saying what to do, the name rule told before any call, the 80 x 25
// screen keeping its shape while its font follows the width, and the one
// node of a small game in use.
//
//   node browser_test.js BUILD_DIR      (web/run-browser-test runs it)
//
// Every wait is for text the game shows, up to a generous limit; a failure
// names what did not come and what the page showed. The camp's screenshot
// is kept in BUILD_DIR/web/browser-test/.
"use strict";

const assert = require("node:assert/strict");
const childProcess = require("node:child_process");
const fs = require("node:fs");
const net = require("node:net");
const os = require("node:os");
const path = require("node:path");

const build = path.resolve(process.argv[2]);
const source = path.resolve(__dirname, "..");
const { chromium } = require(path.join(build, "web/node_modules/playwright-core"));
const kStepMilliseconds = 30000;
const output = path.join(build, "web/browser-test");

function chromiumPath() {
  const found = childProcess.execFileSync("sh", ["-c", "command -v chromium"]).toString().trim();
  return fs.realpathSync(found);
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

async function waitFor(what, check) {
  const until = Date.now() + kStepMilliseconds;
  for (;;) {
    const result = await check();
    if (result) {
      return result;
    }
    if (Date.now() > until) {
      throw new Error("timed out waiting for " + what);
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// One tab: a caller's conversation with the game through the page. Each
// expect waits for the text in what the page has shown after the previous
// match, as the session tests of the suite do.
class Caller {
  constructor(page, label) {
    this.page = page;
    this.label = label;
    this.consumed = 0;
  }
  async transcript() {
    return this.page.evaluate(() => (window.voidrake ? window.voidrake.transcript() : ""));
  }
  async screen() {
    return this.page.evaluate(() => window.voidrake.screenText());
  }
  async expect(text) {
    try {
      await waitFor(JSON.stringify(text), async () => {
        const shown = await this.transcript();
        const found = shown.indexOf(text, this.consumed);
        if (found < 0) {
          return false;
        }
        this.consumed = found + text.length;
        return true;
      });
    } catch (error) {
      const shown = await this.transcript();
      throw new Error(
        `${this.label}: ${error.message}\n--- shown since the last match ---\n` +
          shown.slice(this.consumed).slice(-2000) + "\n--- screen ---\n" + (await this.screen()));
    }
  }
  // Keys as the caller presses them on the page's terminal, which has the
  // keyboard once it is clicked, as a caller clicks into it.
  async focus() {
    if (!this.focused) {
      await this.page.click("#terminal");
      this.focused = true;
    }
  }
  async press(key) {
    await this.focus();
    await this.page.keyboard.press(key);
  }
  async type(text) {
    await this.focus();
    await this.page.keyboard.type(text);
  }
  async prompt(alias) {
    await this.expect("[TL: 60] Pick one " + alias + " =>");
  }
}

// A new caller from the title picture to the main menu's first prompt.
async function enlist(caller, name, alias, ship) {
  await caller.expect("ANSI Enabled!");
  await caller.expect("Zap a Key");
  await caller.press("Space");
  await caller.expect("Press A Key");
  await caller.press("Space");
  await caller.expect("Would you like to become a\npilot? (y/n)=> ");
  await caller.type("y");
  await caller.expect("Welcome to Voidrake 1.0, " + name + "!");
  await caller.expect("What alias would you like as your call sign in Voidrake 1.0?\n");
  await caller.type(alias);
  await caller.press("Backspace"); // the page's Backspace rubs out, as the game expects
  await caller.type(alias.slice(-1));
  await caller.press("Enter");
  await caller.expect(alias + " is what you want? (y/n)=> ");
  await caller.type("y");
  await caller.expect("(Pick your ship " + alias + ")=>");
  await caller.type(ship);
  await caller.expect("What is your gender (M/F)? ");
  await caller.type("f");
  await caller.expect("Zap a Key, " + alias);
  await caller.press("Space");
  await caller.expect("Main Menu (E,P,T,I,Q,?)");
  await caller.prompt(alias);
}

// The players.dat slot of a pilot, by the alias at offset 21 (21 bytes).
function pilotRecord(game, alias) {
  const bytes = fs.readFileSync(path.join(game, "players.dat"));
  for (let offset = 148; offset + 148 <= bytes.length; offset += 148) {
    const slot = bytes.subarray(offset, offset + 148);
    const text = (start, length) => {
      const field = slot.subarray(start, start + length);
      const end = field.indexOf(0);
      return field.subarray(0, end < 0 ? length : end).toString("latin1");
    };
    if (text(21, 21) === alias) {
      return {
        bbsName: text(0, 21),
        alias: text(21, 21),
        credits: slot.readInt32LE(56),
        onLine: (slot.readUInt16LE(144) & (1 << 14)) !== 0,  // bit 14 of the flags word
      };
    }
  }
  return null;
}

function callsLog(game) {
  const file = path.join(game, "web-nodes/calls.log");
  return fs.existsSync(file) ? fs.readFileSync(file, "latin1") : "";
}

// A fresh game directory served with `nodes` nodes on a free port.
async function startSite(nodes) {
  const game = fs.mkdtempSync(path.join(os.tmpdir(), "voidrake-web-"));
  childProcess.execFileSync(path.join(source, "scripts/new-game"),
                            [game, path.join(build, "editor/vredit")], { stdio: "ignore" });
  const port = await freePort();
  const server = childProcess.spawn(
      path.join(source, "web/serve-site"),
      [build, game, "127.0.0.1", String(port), String(nodes), "60"],
      { stdio: ["ignore", "inherit", "inherit"], detached: true });
  const address = `http://127.0.0.1:${port}/`;
  const site = { game, server, address };
  await waitFor("the server", async () => {
    try {
      return (await fetch(address)).ok;
    } catch {
      return false;
    }
  });
  return site;
}

function stopSite(site) {
  try {
    process.kill(-site.server.pid, "SIGTERM");
  } catch {
    // already gone
  }
  if (!process.env.VOIDRAKE_KEEP_SESSION_DIRS) {
    fs.rmSync(site.game, { recursive: true, force: true });
  } else {
    console.log("browser test: kept the game directory " + site.game);
  }
}

// How the page's screen lies: its box and the terminal's font size.
async function layout(page) {
  return page.evaluate(() => {
    const box = document.querySelector("#terminal .xterm-screen").getBoundingClientRect();
    return { left: box.left, width: box.width, height: box.height,
             fontSize: window.voidrake.fontSize(),
             windowWidth: document.documentElement.clientWidth };
  });
}

// What every page shows before a call: the heading, what to do, the rule
// for names, and a favicon of its own.
async function checkFrontMatter(page) {
  assert.equal(await page.textContent("h1"), "Voidrake");
  assert.ok(await page.isVisible("#what-to-do"), "the line saying what to do is shown");
  assert.match(await page.textContent("#what-to-do"), /name.*Call/);
  assert.ok(await page.isVisible("#name-rule"), "the name rule is shown before any call");
  assert.match(await page.textContent("#name-rule"), /ASCII letters .*digits and spaces/);
  const icon = await page.getAttribute("link[rel=icon]", "href");
  assert.match(icon, /^data:image\/svg\+xml,/);
}

// The screen keeps the grid's shape and fits the window's width.
function checkShape(shown, label) {
  assert.ok(shown.left >= 0 && shown.left + shown.width <= shown.windowWidth,
            `${label}: the screen fits the width (${JSON.stringify(shown)})`);
  // 80 cells of about 0.6 of a line's height across 25 lines.
  const ratio = shown.width / shown.height;
  assert.ok(ratio > 1.5 && ratio < 2.3, `${label}: the 80 x 25 grid keeps its shape (${ratio})`);
}

async function main() {
  fs.mkdirSync(output, { recursive: true });
  const site = await startSite(2);
  const small = await startSite(1);
  const game = site.game;
  const flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync"];
  let browser = null;
  try {
    const address = site.address;
    browser = await chromium.launch({ executablePath: chromiumPath(), args: flags });
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });

    // The first caller gives the name on the page; one the game would not
    // take is refused there, with the rule, before any call is made.
    const first = new Caller(await context.newPage(), "first tab");
    await first.page.goto(address);
    await checkFrontMatter(first.page);
    await first.page.fill("#name", "Jane_Pilot");
    await first.page.click("#connect");
    await waitFor("the page to refuse the name", async () =>
        /ASCII letters .*digits and spaces only/.test(await first.page.textContent("#status")));
    assert.ok(await first.page.isVisible("#logon"), "the name can be mended");
    assert.ok(!fs.existsSync(path.join(game, "web-nodes")), "no call was made");
    await first.page.fill("#name", "Jane Pilot");
    await first.page.click("#connect");
    await first.expect("ANSI Enabled!");
    assert.ok(await first.page.isHidden("#logon"), "no name field during the call");
    const desktop = await layout(first.page);
    checkShape(desktop, "desktop");
    await waitFor("the title picture's blocks on the screen",
                  async () => (await first.screen()).includes("\u2588"));
    // The CP437 bytes of the picture became Unicode block characters.
    const picture = await first.screen();
    assert.match(picture, /[\u2580-\u259f]/, "block characters on the screen");
    assert.doesNotMatch(picture, /[\u0080-\u009f\ufffd]/, "no raw or broken bytes on the screen");
    await first.page.screenshot({ path: path.join(output, "title-picture.png") });
    first.consumed = 0;
    await enlist(first, "Jane Pilot", "Ace", "d");

    // A name in the address gets the page's check too. A client of its own
    // can skip the page: the server takes the name as it came but for the
    // blanks before it, the line end and what is past 20 characters.
    const second = new Caller(await context.newPage(), "second tab");
    const hostile = "  Bob $(id) `x`; and more\r\n";
    await second.page.goto(address + "?name=" + encodeURIComponent(hostile));
    await waitFor("the page to refuse the address's name", async () =>
        /ASCII letters .*digits and spaces only/.test(await second.page.textContent("#status")));
    await second.page.evaluate((name) => window.voidrake.callUnchecked(name), hostile);
    await enlist(second, "Bob $(id) `x`; and m", "Bolt", "t");
    const drops = [1, 2].map((node) =>
        fs.readFileSync(path.join(game, `web-nodes/node${node}/DOOR.SYS`), "latin1"));
    assert.equal(drops[0].split("\r\n")[9], "Jane Pilot");
    // Taken as it was typed, but for the blanks before it, the line end and
    // what is past 20 characters: never run, never a line of its own.
    assert.equal(drops[1].split("\r\n")[9], "Bob $(id) `x`; and m");
    assert.equal(drops[1].split("\r\n").length, 53, "52 lines and nothing more");

    // With both nodes in use, a third caller is told the game is full, and
    // may call again.
    const third = new Caller(await context.newPage(), "third tab");
    await third.page.goto(address + "?name=Late");
    await third.expect("Sorry, all 2 nodes of this game are in use. Please call again later.");
    await waitFor("the page to say the game is full", async () =>
        (await third.page.textContent("#status")).includes("The game is full"));
    assert.ok(await third.page.isVisible("#again"), "a Call again button after the call");

    // The first caller goes to the camp, on a patrol and back, and looks at
    // the stats.
    await first.type("e");
    await first.expect("Rebel Camp (G,C,L,F,S,R,Q,P,O,A,V,D,T,B,?)");
    await first.prompt("Ace");
    await first.type("g");
    await first.expect("Space (S,C,U,G,R,?=menu)");
    await first.prompt("Ace");
    await first.type("c");  // a new pilot's shields are whole
    await first.expect("Your shields do not need recharging.");
    await first.prompt("Ace");
    await first.type("r");
    await first.expect("Rebel Camp (G,C,L,F,S,R,Q,P,O,A,V,D,T,B,?)");
    await first.prompt("Ace");
    await first.type("v");
    await first.expect("Stats For Ace");
    await first.expect("Credits on Hand: 500");
    await first.expect("Zap a Key, Ace");
    const stats = await first.screen();
    assert.match(stats, /Stats For Ace/);
    await first.page.screenshot({ path: path.join(output, "rebel-camp-stats.png") });
    await first.press("Space");
    await first.prompt("Ace");

    // The second caller sees both pilots on line.
    await second.type("e");
    await second.expect("Rebel Camp (G,C,L,F,S,R,Q,P,O,A,V,D,T,B,?)");
    await second.prompt("Bolt");
    await second.type("o");
    await second.expect("Pilots On-Line List\nNAME                  FIGHTER    LEVEL\n" + "~".repeat(79) +
                        "\nAce" + " ".repeat(19) + "Dual-Gun     1\nBolt" + " ".repeat(18) +
                        "Tri-Gun      1\n");
    await second.expect("Zap a Key, Bolt");
    await second.press("Space");
    await second.prompt("Bolt");

    // Closing the tab is a hang-up: the node ends by itself with exit code
    // 0, and the record is as the last prompt saved it.
    await first.page.close();
    await waitFor("the first node's end", async () => /node 1 "Jane Pilot" exit 0/.test(callsLog(game)));
    const ace = pilotRecord(game, "Ace");
    assert.ok(ace, "Ace is in players.dat");
    assert.equal(ace.bbsName, "Jane Pilot");
    assert.equal(ace.credits, 500);

    // The node is free again: the third caller calls again, on a fresh
    // screen, and hangs up at the title.
    await third.page.click("#again");
    third.consumed = 0;
    await third.expect("ANSI Enabled!");
    await third.expect("Zap a Key");
    assert.ok(await third.page.isHidden("#again"), "no Call again button during a call");
    await third.page.close();
    await waitFor("the third caller's end", async () => /node 1 "Late" exit 0/.test(callsLog(game)));

    // The second caller quits properly.
    await second.type("q");
    await second.expect("Do you really want to quit? (y/n)=> ");
    await second.type("y");
    await second.expect("Thanks Bolt for playing Voidrake 1.0!");
    await waitFor("the second node's end",
                  async () => callsLog(game).includes('node 2 "Bob $(id) `x`; and m" exit 0'));
    const bolt = pilotRecord(game, "Bolt");
    assert.ok(bolt, "Bolt is in players.dat");
    assert.equal(bolt.onLine, false, "a pilot who quit is off line");

    // On a phone: the same page, the screen as wide as the phone with a
    // smaller font and the same shape, and a game of one node.
    const phone = await browser.newContext({
      viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true,
      hasTouch: true,
    });
    const pocket = new Caller(await phone.newPage(), "phone");
    await pocket.page.goto(small.address);
    await checkFrontMatter(pocket.page);
    await pocket.page.fill("#name", "Jane Pilot");
    await pocket.page.click("#connect");
    await pocket.expect("ANSI Enabled!");
    await pocket.expect("Zap a Key");
    const shown = await layout(pocket.page);
    checkShape(shown, "phone");
    assert.ok(shown.width > 0.8 * shown.windowWidth, "the screen uses the phone's width");
    assert.ok(shown.fontSize < desktop.fontSize, "a smaller font on the phone");
    await pocket.page.screenshot({ path: path.join(output, "phone-title.png") });
    const waiting = new Caller(await phone.newPage(), "second phone tab");
    await waiting.page.goto(small.address + "?name=Sam");
    await waiting.expect("Sorry, the one node of this game is in use. Please call again later.");
    await waitFor("the phone page to say the game is full", async () =>
        (await waiting.page.textContent("#status")).includes("The game is full"));
    await pocket.page.close();
    await waiting.page.close();
    console.log("browser test: passed; screenshots in " + output);
  } finally {
    if (browser !== null) {
      await browser.close();
    }
    stopSite(site);
    stopSite(small);
  }
}

main().catch((error) => {
  console.error(error.stack || String(error));
  process.exit(1);
});
