"""Loopback POP3 server of the tests (Debian's python3).

pop3_server.py PORT OUTDIR MODE CERT KEY USER PASSWORD COUNT
MODE "tls": offers STLS; "plain": does not. One mailbox of COUNT messages.
Writes OUTDIR/commands.txt (the verb of each command and whether TLS was on; never
arguments) and prints READY once listening.
"""
import os
import socket
import ssl
import sys
import threading

port, outdir, mode, cert, key, user, password, count = sys.argv[1:9]
port, count = int(port), int(count)
os.makedirs(outdir, exist_ok=True)
ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
ctx.load_cert_chain(cert, key)
lock = threading.Lock()


def log(line):
    with lock, open(os.path.join(outdir, "commands.txt"), "a") as f:
        f.write(line + "\n")


def serve(conn):
    tls = False
    f = conn.makefile("rwb")
    given_user = None
    authed = False

    def send(line):
        f.write(line.encode() + b"\r\n")
        f.flush()

    send("+OK test POP3 ready")
    while True:
        raw = f.readline()
        if not raw:
            break
        parts = raw.decode(errors="replace").strip().split(" ", 1)
        verb, arg = parts[0].upper(), (parts[1] if len(parts) > 1 else "")
        log("%s tls=%d" % (verb, 1 if tls else 0))
        if verb == "CAPA":
            send("+OK")
            if mode == "tls" and not tls:
                send("STLS")
            send("USER")
            send(".")
        elif verb == "STLS" and mode == "tls" and not tls:
            send("+OK begin TLS")
            conn = ctx.wrap_socket(conn, server_side=True)
            f = conn.makefile("rwb")
            tls = True
        elif verb == "USER":
            given_user = arg
            send("+OK")
        elif verb == "PASS":
            if given_user == user and arg == password:
                authed = True
                send("+OK logged on")
            else:
                send("-ERR invalid log-on")
        elif verb == "STAT" and authed:
            send("+OK %d %d" % (count, count * 100))
        elif verb == "RETR" and authed:
            if arg.isdigit() and 1 <= int(arg) <= count:
                n = int(arg)
                send("+OK %d octets" % 100)
                send("From: sender%d@example.test" % n)
                send("Subject: Message %d" % n)
                send("")
                send("..line starting with a dot")
                send(".")
            else:
                send("-ERR no such message")
        elif verb == "NOOP" and authed:
            send("+OK")
        elif verb == "QUIT":
            send("+OK bye")
            break
        else:
            send("-ERR not here")
    conn.close()


srv = socket.socket()
srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
srv.bind(("127.0.0.1", port))
srv.listen(8)
print("READY", flush=True)
while True:
    c, _ = srv.accept()
    threading.Thread(target=serve, args=(c,), daemon=True).start()
