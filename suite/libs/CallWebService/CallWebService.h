// The export of the web-service library CallWebService: a plain C function over
// zero-terminated UTF-8 texts. The request is posted to the address (HTTP or HTTPS) as
// "text/xml; charset=utf-8"; the method name travels as the SOAP action header
// (SOAPAction: "<method>"). The answer's body, whatever its HTTP status, is written to the
// answer file; a transfer that fails (no connection, time-out after 30 seconds, an answer over
// 8 MiB, a status of 400 or above) answers 0 with the reason in message (1024 bytes with its
// terminator). It never raises.
#pragma once

extern "C" {
int CallWebServiceFx(const char* address, const char* method, const char* request,
                     const char* answerFile, char* message);
}
