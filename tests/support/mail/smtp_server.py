"""Loopback SMTP server of the tests (aiosmtpd, Debian's python3).

smtp_server.py [HOST:]PORT OUTDIR MODE [CERT KEY USER PASSWORD]
HOST defaults to 127.0.0.1.
MODE "tls": STARTTLS required before AUTH and mail, one account; "plain": neither.
Writes OUTDIR/commands.txt (one line per command: the verb and whether TLS was on),
OUTDIR/msgN.json per message (envelope, headers, body, attachments saved beside it)
OUTDIR/connections.txt (a line per connection) and prints READY once listening.
Environment: QZ_SMTP_REFUSE_FROM / QZ_SMTP_REFUSE_RCPT name an address refused with 550.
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

host, _, port = sys.argv[1].rpartition(":")
host, port, outdir, mode = host or "127.0.0.1", int(port), sys.argv[2], sys.argv[3]
os.makedirs(outdir, exist_ok=True)
count = 0
started = False
refuse_from = os.environ.get("QZ_SMTP_REFUSE_FROM", "")
refuse_rcpt = os.environ.get("QZ_SMTP_REFUSE_RCPT", "")


def log(line):
    with open(os.path.join(outdir, "commands.txt"), "a") as f:
        f.write(line + "\n")


class Handler:
    async def handle_MAIL(self, server, session, envelope, address, mail_options):
        if refuse_from and address.lower() == refuse_from.lower():
            return "550 5.7.1 Sender refused"
        envelope.mail_from = address
        envelope.mail_options.extend(mail_options)
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if refuse_rcpt and address.lower() == refuse_rcpt.lower():
            return "550 5.1.1 Recipient refused"
        envelope.rcpt_tos.append(address)
        envelope.rcpt_options.extend(rcpt_options)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        global count
        count += 1
        msg = email.message_from_bytes(envelope.original_content or envelope.content, policy=email.policy.default)
        out = {"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos,
               "to": msg.get("To", ""), "bcc_header": msg.get("Bcc", ""), "subject": msg.get("Subject", ""),
               "authenticated": bool(session.authenticated), "attachments": []}
        out["parts"] = [p.get_content_type() for p in msg.walk() if not p.is_multipart()]
        plain = msg.get_body(preferencelist=("plain",))
        out["plain"] = plain.get_content() if plain else ""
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
        made = server.connection_made

        def counted(transport):
            # Controller.start() connects once itself to see the server up: not counted.
            if started:
                with open(os.path.join(outdir, "connections.txt"), "a") as f:
                    f.write("connect\n")
            return made(transport)
        server.connection_made = counted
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

controller = LoggingController(Handler(), hostname=host, port=port, **kwargs)
controller.start()
started = True
print("READY", flush=True)
try:
    while True:
        time.sleep(1)
except KeyboardInterrupt:
    pass
finally:
    controller.stop()
