// The caller's terminal: an 80 x 25 xterm.js on a WebSocket to
// scripts/serve, where each connection is a caller on a node of its own.
// The game speaks CP437; the page turns its bytes into the glyphs of the
// kit's table (cp437.js) and turns typed characters back into CP437 bytes.
"use strict";

(function () {
  // The PC's 16 colours, in the order of the ANSI colour numbers.
  const pcTheme = {
    background: "#000000", foreground: "#aaaaaa", cursor: "#aaaaaa",
    black: "#000000", red: "#aa0000", green: "#00aa00", yellow: "#aa5500",
    blue: "#0000aa", magenta: "#aa00aa", cyan: "#00aaaa", white: "#aaaaaa",
    brightBlack: "#555555", brightRed: "#ff5555", brightGreen: "#55ff55",
    brightYellow: "#ffff55", brightBlue: "#5555ff", brightMagenta: "#ff55ff",
    brightCyan: "#55ffff", brightWhite: "#ffffff",
  };

  const toCp437 = new Map();
  voidrakeCp437.forEach((codePoint, byte) => {
    if (byte >= 0x20 && !toCp437.has(codePoint)) {
      toCp437.set(codePoint, byte);
    }
  });

  // Control bytes steer the terminal and pass as they are; every other byte
  // is the glyph of the table.
  function fromGame(bytes) {
    let text = "";
    for (const byte of bytes) {
      text += byte < 0x20 ? String.fromCharCode(byte) : String.fromCodePoint(voidrakeCp437[byte]);
    }
    return text;
  }

  // What the terminal sends for a key (Enter is CR, Backspace 127, the arrow
  // and function keys their escape sequences, as the game reads them), as
  // CP437 bytes; a character CP437 has no byte for is dropped.
  function toGame(data) {
    const bytes = [];
    for (const character of data) {
      const codePoint = character.codePointAt(0);
      if (codePoint < 0x80) {
        bytes.push(codePoint);
      } else if (toCp437.has(codePoint)) {
        bytes.push(toCp437.get(codePoint));
      }
    }
    return new Uint8Array(bytes);
  }

  const terminal = new Terminal({
    cols: 80, rows: 25, theme: pcTheme, fontSize: 16, cursorBlink: true,
    fontFamily: "'DejaVu Sans Mono', 'Liberation Mono', monospace",
    drawBoldTextInBrightColors: true, customGlyphs: true, scrollback: 0,
  });
  const terminalBox = document.getElementById("terminal");
  terminal.open(terminalBox);

  // The grid stays 80 x 25; the font size follows the window's width (and
  // its height, where the window is wide and low), so the whole screen fits
  // a phone as well as a desktop.
  const kLargestFont = 32;
  const kSmallestFont = 4;
  function screenSize() {
    const screen = terminalBox.querySelector(".xterm-screen");
    const box = (screen || terminalBox).getBoundingClientRect();
    return { width: box.width, height: box.height };
  }
  function fitToWindow() {
    const margin = 16;
    const room = {
      width: document.documentElement.clientWidth - margin,
      height: window.innerHeight - terminalBox.getBoundingClientRect().top - margin,
    };
    const measured = screenSize();
    if (measured.width <= 0 || measured.height <= 0) {
      return;
    }
    const current = terminal.options.fontSize;
    let size = current * Math.min(room.width / measured.width,
                                  Math.max(room.height, 0) / measured.height || Infinity);
    size = Math.max(kSmallestFont, Math.min(kLargestFont, Math.floor(size * 2) / 2));
    if (size !== current) {
      terminal.options.fontSize = size;
    }
    // Cells are whole pixels, so a size can come out a little too wide.
    while (terminal.options.fontSize > kSmallestFont && screenSize().width > room.width) {
      terminal.options.fontSize -= 0.5;
    }
  }
  window.addEventListener("resize", fitToWindow);

  const status = document.getElementById("status");
  const form = document.getElementById("logon");
  const nameField = document.getElementById("name");
  const again = document.getElementById("again");
  let socket = null;
  let caller = "";
  // Everything the game showed, escape sequences taken out, for a reader
  // (the browser test) who follows the conversation.
  let transcript = "";

  function show(message, trouble) {
    status.textContent = message;
    status.className = trouble ? "trouble" : "";
  }

  // The names the game takes: ASCII letters, digits and spaces (blanks at
  // either end do not count), at most 20. Told on the page before any call,
  // so the browser's own complaint never comes first.
  function nameTrouble(name) {
    if (name === "") {
      return "Please give your name first.";
    }
    if (!/^[A-Za-z0-9 ]+$/.test(name)) {
      return "A name is made of ASCII letters (A-Z, a-z), digits and spaces only; " +
             "please leave out the other characters.";
    }
    if (name.length > 20) {
      return "A name has at most 20 characters.";
    }
    return "";
  }

  function connect(name) {
    caller = name;
    transcript = "";
    terminal.reset();
    const address = new URL("play", location.href);
    address.protocol = location.protocol === "https:" ? "wss:" : "ws:";
    address.search = new URLSearchParams({ name }).toString();
    socket = new WebSocket(address);
    socket.binaryType = "arraybuffer";
    form.hidden = true;
    again.hidden = true;
    fitToWindow();
    show("Calling as " + name + " ...");
    socket.onopen = () => {
      show("Connected as " + name + ". Close the tab to hang up.");
      terminal.focus();
    };
    socket.onmessage = (message) => {
      const text = fromGame(new Uint8Array(message.data));
      transcript += text.replace(/\x1b\[[0-9;?]*[ -\/]*[@-~]/g, "").replace(/\r/g, "");
      terminal.write(text);
    };
    socket.onclose = () => {
      // web/connect says so when every node is taken.
      if (/nodes? of this game (is|are) in use/.test(transcript)) {
        show("The game is full: every node is in use. Please call again later.", true);
      } else {
        show("The call has ended.", true);
      }
      socket = null;
      again.hidden = false;
    };
  }

  // Checked here before a call; the server cleans every name all the same.
  function call(name) {
    const trimmed = name.trim();
    const trouble = nameTrouble(trimmed);
    if (trouble !== "") {
      form.hidden = false;
      nameField.value = name;
      show(trouble, true);
      nameField.focus();
      return;
    }
    connect(trimmed);
  }

  terminal.onData((data) => {
    if (socket !== null && socket.readyState === WebSocket.OPEN) {
      socket.send(toGame(data));
    }
  });

  form.addEventListener("submit", (event) => {
    event.preventDefault();
    call(nameField.value);
  });
  again.addEventListener("click", () => connect(caller));

  fitToWindow();
  // A name in the address (?name=Jane) calls at once.
  const given = new URLSearchParams(location.search).get("name");
  if (given !== null && given !== "") {
    call(given);
  }

  // For the browser test: what the screen shows and what was shown so far.
  window.voidrake = {
    screenText() {
      const buffer = terminal.buffer.active;
      const lines = [];
      for (let row = 0; row < terminal.rows; ++row) {
        const line = buffer.getLine(buffer.viewportY + row);
        lines.push(line === undefined ? "" : line.translateToString(true));
      }
      return lines.join("\n");
    },
    transcript() {
      return transcript;
    },
    fontSize() {
      return terminal.options.fontSize;
    },
    // A call that skips the page's check, as a client of its own could
    // make one: the server's cleaning of the name is tested through it.
    callUnchecked(name) {
      connect(name);
    },
  };
})();
