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
  terminal.open(document.getElementById("terminal"));

  const status = document.getElementById("status");
  const form = document.getElementById("logon");
  const nameField = document.getElementById("name");
  let socket = null;
  // Everything the game showed, escape sequences taken out, for a reader
  // (the browser test) who follows the conversation.
  let transcript = "";

  function show(message, trouble) {
    status.textContent = message;
    status.className = trouble ? "trouble" : "";
  }

  function connect(name) {
    const address = new URL("play", location.href);
    address.protocol = location.protocol === "https:" ? "wss:" : "ws:";
    address.search = new URLSearchParams({ name }).toString();
    socket = new WebSocket(address);
    socket.binaryType = "arraybuffer";
    form.hidden = true;
    show("Connecting as " + name + " ...");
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
      if (transcript.includes("nodes of this game are in use")) {
        show("The game is full: every node is in use. Please call again later.", true);
      } else {
        show("The call has ended. Reload the page to call again.", true);
      }
      socket = null;
    };
  }

  terminal.onData((data) => {
    if (socket !== null && socket.readyState === WebSocket.OPEN) {
      socket.send(toGame(data));
    }
  });

  form.addEventListener("submit", (event) => {
    event.preventDefault();
    connect(nameField.value);
  });

  // A name in the address (?name=Jane) calls at once.
  const given = new URLSearchParams(location.search).get("name");
  if (given !== null && given !== "") {
    connect(given);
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
  };
})();
