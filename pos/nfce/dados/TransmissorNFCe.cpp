#include "pos/nfce/dados/TransmissorNFCe.h"

#include "fiscal/nfe/regras_nfce/ChaveAcessoTexto.h"
#include "fiscal/nfe/services/NFeEnvEvento.h"
#include "fiscal/nfe/services/NFeWebServices.h"

TTransmissorNFCe::TDecisaoDuplicidade TTransmissorNFCe::DecisaoDuplicidade = &TTransmissorNFCe::DecidirDuplicidadePadrao;

namespace {

void traduzir(TResultadoTransmissaoNFCe& r) { r.Mensagem = uTradutorRetornoSEFAZ::TraduzirCStat(r.cStat, r.xMotivo); }

bool duplicidade(int cStat) { return cStat == 204 || cStat == 539; }

} // namespace

TTransmissorNFCe::TTransmissorNFCe(TFiscNFeServicos* AFiscNFe) : FFiscNFe(AFiscNFe) {}

QChar TTransmissorNFCe::DecidirDuplicidadePadrao(int cStatConsulta)
{
    switch (cStatConsulta) {
    case 100:
    case 150: return QLatin1Char('T');
    case 101:
    case 151:
    case 155: return QLatin1Char('C');
    default: return QLatin1Char('D');
    }
}

QChar TTransmissorNFCe::SituacaoDoEnvio(int cStat, bool envioOk)
{
    switch (cStat) {
    case 100:
    case 150: return QLatin1Char('T');
    case 101:
    case 135:
    case 151:
    case 155:
    case 218: return QLatin1Char('C');
    case 102:
    case 563: return QLatin1Char('D');
    case 110:
    case 301:
    case 302:
    case 303: return QLatin1Char('X');
    default: return envioOk ? QLatin1Char('T') : QLatin1Char('R');
    }
}

QString TTransmissorNFCe::ChaveDaNota(int indice) const
{
    try {
        if (!FFiscNFe || indice < 0 || indice >= FFiscNFe->NotasFiscais().Count())
            return QString();
        return FFiscNFe->NotasFiscais().Items(indice).NFe().infNFe.ID.trimmed().mid(3, 44);
    } catch (...) {
        return QString();
    }
}

QString TTransmissorNFCe::xmlDaPrimeiraNota() const
{
    try {
        if (!FFiscNFe || FFiscNFe->NotasFiscais().Count() == 0)
            return QString();
        NotaFiscal& n = FFiscNFe->NotasFiscais().Items(0);
        // Once authorised the note holds the processed document (NFe + protNFe).
        if (n.XMLOriginal().contains(QLatin1String("<nfeProc")))
            return n.XMLOriginal();
        return n.XMLAssinado();
    } catch (...) {
        return QString();
    }
}

QString TTransmissorNFCe::ExtrairChaveDeTexto(const QString& ATexto) { return uChaveAcessoTexto::ExtrairChaveAcesso(ATexto); }

QString TTransmissorNFCe::ExtrairChave() const
{
    QString chave = ChaveDaNota(0);
    if (chave.size() == 44 || !FFiscNFe)
        return chave;
    chave = ExtrairChaveDeTexto(FFiscNFe->WebServices().Consulta().XMotivo());
    if (chave.size() == 44)
        return chave;
    return ExtrairChaveDeTexto(FFiscNFe->WebServices().Enviar().xMotivo());
}

void TTransmissorNFCe::consultarDuplicidade(TResultadoTransmissaoNFCe& r)
{
    const QString propria = ChaveDaNota(0);
    const QString citada = ExtrairChaveDeTexto(r.xMotivo);
    r.ConsultouDuplicidade = true;
    r.cStatEnvio = r.cStat;
    r.xMotivoEnvio = r.xMotivo;
    if (!citada.isEmpty() && citada != propria)
        r.ChaveCitada = citada;
    const TResultadoTransmissaoNFCe c = Consultar(propria);
    r.cStat = c.cStat;
    r.xMotivo = c.xMotivo;
    r.Protocolo = c.Protocolo;
    r.Mensagem = c.Mensagem;
    r.SituacaoSugerida = DecisaoDuplicidade ? DecisaoDuplicidade(c.cStat) : DecidirDuplicidadePadrao(c.cStat);
    r.Sucesso = c.cStat == 100;
    // The key and the XML are always the document's own.
    if (!propria.isEmpty())
        r.Chave = propria;
    r.XMLAssinado = xmlDaPrimeiraNota();
}

TResultadoTransmissaoNFCe TTransmissorNFCe::Enviar(const QString& ANumeroLote, bool AImprimir, bool ASincrono)
{
    TResultadoTransmissaoNFCe r;
    if (!FFiscNFe)
        return r;
    bool ok = false;
    qint64 lote = ANumeroLote.trimmed().toLongLong(&ok);
    if (!ok)
        lote = 1;
    TWebServices& ws = FFiscNFe->WebServices();
    bool envioOk = false;
    bool levantou = false;
    try {
        envioOk = FFiscNFe->Enviar(lote, AImprimir, ASincrono, false);
    } catch (...) {
        levantou = true;
    }
    // The answer: of the synchronous send, or of the batch result that followed it.
    r.cStat = ws.Enviar().cStat();
    r.xMotivo = ws.Enviar().xMotivo();
    r.Protocolo = ws.Enviar().Protocolo();
    if ((!ASincrono || r.cStat == 103) && ws.Retorno().cStat() != 0) {
        r.cStat = ws.Retorno().cStat();
        r.xMotivo = ws.Retorno().xMotivo();
        r.Protocolo = ws.Retorno().Protocolo();
        try {
            if (FFiscNFe->NotasFiscais().Count() > 0) {
                const NotaFiscal& n = FFiscNFe->NotasFiscais().Items(0);
                if (n.cStat() != 0) {
                    r.cStat = n.cStat();
                    r.xMotivo = n.Msg();
                    if (!n.NFe().procNFe.nProt.isEmpty())
                        r.Protocolo = n.NFe().procNFe.nProt;
                }
            }
        } catch (...) {
        }
    }
    traduzir(r);
    r.Chave = ExtrairChave();
    r.XMLAssinado = xmlDaPrimeiraNota();
    if (duplicidade(r.cStat)) {
        consultarDuplicidade(r);
        return r;
    }
    if (levantou && r.cStat == 0) {
        // No answer of the authority: nothing is known about the document.
        r.SituacaoSugerida = QLatin1Char('N');
        r.Sucesso = false;
        return r;
    }
    // The engine raises for rejections and denials too; their status still decides the letter.
    r.SituacaoSugerida = SituacaoDoEnvio(r.cStat, envioOk && !levantou);
    r.Sucesso = envioOk && !levantou && r.cStat == 100;
    return r;
}

TResultadoTransmissaoNFCe TTransmissorNFCe::Consultar(const QString& AChave)
{
    TResultadoTransmissaoNFCe r;
    if (!FFiscNFe)
        return r;
    TNFeConsulta& c = FFiscNFe->WebServices().Consulta();
    try {
        const QString chave = AChave.trimmed();
        bool daNota = chave.isEmpty();
        for (int i = 0; !daNota && i < FFiscNFe->NotasFiscais().Count(); ++i)
            daNota = ChaveDaNota(i) == chave;
        // A held note is consulted in place, so the protocol reaches it; a key alone empties the
        // engine's collection first.
        FFiscNFe->Consultar(daNota ? QString() : chave);
        r.cStat = c.cStat();
        r.xMotivo = c.XMotivo();
        r.Protocolo = c.Protocolo();
        traduzir(r);
        r.Chave = ExtrairChave();
        if (r.Chave.isEmpty())
            r.Chave = chave;
        r.Sucesso = r.cStat == 100;
        if (r.cStat == 100)
            r.SituacaoSugerida = QLatin1Char('T');
        else if (r.cStat == 101)
            r.SituacaoSugerida = QLatin1Char('C');
        r.XMLAssinado = xmlDaPrimeiraNota();
    } catch (...) {
        r = TResultadoTransmissaoNFCe();
        r.cStat = c.cStat();
        r.xMotivo = c.XMotivo();
        traduzir(r);
    }
    return r;
}

TResultadoTransmissaoNFCe TTransmissorNFCe::EnviarEvento()
{
    TResultadoTransmissaoNFCe r;
    if (!FFiscNFe)
        return r;
    bool levantou = false;
    try {
        FFiscNFe->EnviarEvento(1);
    } catch (...) {
        levantou = true;
    }
    const TNFeEnvEvento& envio = FFiscNFe->WebServices().EnvEvento();
    r.cStat = envio.cStat();
    r.xMotivo = envio.xMotivo();
    try {
        const TInfEventoCollection& eventos = FFiscNFe->EventoNFe().Evento();
        if (eventos.Count() > 0 && eventos.Items(0).RetInfEvento.cStat != 0) {
            const TRetInfEvento& e = eventos.Items(0).RetInfEvento;
            r.cStat = e.cStat;
            r.xMotivo = e.xMotivo;
            r.Protocolo = e.nProt;
            r.Chave = e.chNFe;
        }
    } catch (...) {
    }
    traduzir(r);
    r.Sucesso = !levantou && (r.cStat == 128 || r.cStat == 135 || r.cStat == 136 || r.cStat == 155);
    if (r.cStat == 135 || r.cStat == 155)
        r.SituacaoSugerida = QLatin1Char('C');
    return r;
}
