"""Loopback SMTP server of the tests (aiosmtpd, Debian's python3).

smtp_server.py PORT OUTDIR MODE [CERT KEY USER PASSWORD]
MODE "tls": STARTTLS required before AUTH and mail, one account; "plain": neither.
Writes OUTDIR/commands.txt (one line per command: the verb and whether TLS was on),
OUTDIR/msgN.json per message (envelope, headers, body, attachments saved beside it)
and prints READY once listening.
"""
import email
import email.policy
import functools
import json
import os
import ssl
import sys
import time

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult

port, outdir, mode = int(sys.argv[1]), sys.argv[2], sys.argv[3]
os.makedirs(outdir, exist_ok=True)
count = 0


def log(line):
    with open(os.path.join(outdir, "commands.txt"), "a") as f:
        f.write(line + "\n")


class Handler:
    async def handle_DATA(self, server, session, envelope):
        global count
        count += 1
        msg = email.message_from_bytes(envelope.original_content or envelope.content, policy=email.policy.default)
        out = {"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos,
               "to": msg.get("To", ""), "bcc_header": msg.get("Bcc", ""), "subject": msg.get("Subject", ""),
               "authenticated": bool(session.authenticated), "attachments": []}
        body = msg.get_body(preferencelist=("html", "plain"))
        out["body_type"] = body.get_content_type() if body else ""
        out["body"] = body.get_content() if body else ""
        for i, part in enumerate(msg.iter_attachments()):
            name = "msg%d_att%d" % (count, i)
            with open(os.path.join(outdir, name), "wb") as f:
                f.write(part.get_payload(decode=True))
            out["attachments"].append({"file": name, "name": part.get_filename()})
        with open(os.path.join(outdir, "msg%d.json" % count), "w") as f:
            json.dump(out, f)
        return "250 OK"


class LoggingController(Controller):
    def factory(self):
        server = super().factory()
        for name, method in list(server._smtp_methods.items()):
            def wrap(method, name):
                @functools.wraps(method)
                async def logged(arg):
                    log("%s tls=%d" % (name, 1 if server._tls_protocol is not None else 0))
                    return await method(arg)
                return logged
            server._smtp_methods[name] = wrap(method, name)
        return server


kwargs = {}
if mode == "tls":
    cert, key, user, password = sys.argv[4:8]
    ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    ctx.load_cert_chain(cert, key)

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = auth_data.login == user.encode() and auth_data.password == password.encode()
        log("AUTH-RESULT %s" % ("ok" if ok else "refused"))
        return AuthResult(success=ok, handled=False)

    kwargs = dict(tls_context=ctx, require_starttls=True, authenticator=authenticator, auth_require_tls=True)
else:
    kwargs = dict(auth_require_tls=False)

controller = LoggingController(Handler(), hostname="127.0.0.1", port=port, **kwargs)
controller.start()
print("READY", flush=True)
try:
    while True:
        time.sleep(1)
except KeyboardInterrupt:
    pass
finally:
    controller.stop()
