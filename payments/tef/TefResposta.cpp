#include "payments/tef/TefResposta.h"

#include <QRegularExpression>

#include <cmath>

namespace {
bool Digito(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool Luhn(const QString& d)
{
    int soma = 0;
    bool dobra = false;
    for (qsizetype i = d.size() - 1; i >= 0; --i) {
        int n = d[i].unicode() - '0';
        if (dobra) {
            n *= 2;
            if (n > 9) n -= 9;
        }
        soma += n;
        dobra = !dobra;
    }
    return soma % 10 == 0;
}
} // namespace

QString ExtrairBINdePAN(const QString& pan)
{
    QString bin;
    for (QChar c : pan) {
        if (!Digito(c) || bin.size() >= 6) break;
        bin += c;
    }
    if (bin.size() < 6 && !pan.contains(QLatin1Char('*'))) return {};
    return bin;
}

QString ExtrairEmbossodePAN(const QString& pan)
{
    QString fim;
    for (qsizetype i = pan.size() - 1; i >= 0 && fim.size() < 4 && Digito(pan[i]); --i) fim.prepend(pan[i]);
    return fim;
}

QString MascararPAN(const QString& pan)
{
    int total = 0;
    for (QChar c : pan) total += Digito(c);
    QString r = pan;
    int n = 0;
    for (QChar& c : r) {
        if (!Digito(c)) continue;
        if (n >= 6 && n < total - 4) c = QLatin1Char('*');
        ++n;
    }
    return r;
}

QString MascararNumerosDeCartao(const QString& texto)
{
    static const QRegularExpression corrida(QStringLiteral("(?<![0-9])[0-9]{13,19}(?![0-9])"));
    QString r = texto;
    auto it = corrida.globalMatch(texto);
    while (it.hasNext()) {
        const auto m = it.next();
        if (Luhn(m.captured())) r.replace(m.capturedStart(), m.capturedLength(), MascararPAN(m.captured()));
    }
    return r;
}

// ---------------------------------------------------------------------------------------------

TFiscTEFResp::TFiscTEFResp()
{
    TFiscTEFResp::Clear();
}

void TFiscTEFResp::Clear()
{
    static_cast<TFiscTEFRespDados&>(*this) = TFiscTEFRespDados{};
    FConteudo.Clear();
    FHeader.clear();
    FID = 0;
    FPAN.clear();
    FCNFEnviado = false;
    FArqBackup.clear();
}

void TFiscTEFResp::Assign(const TFiscTEFResp& origem)
{
    if (&origem == this) return;
    // The content is decoded first and the source's properties laid over it: a decoding that
    // adds up lines (899-103) does not count them twice, and a provider class still gets its
    // own fields from the content.
    Clear();
    FConteudo = origem.FConteudo;
    ConteudoToProperty();
    static_cast<TFiscTEFRespDados&>(*this) = origem;
    FConteudo = origem.FConteudo;
    FHeader = origem.FHeader;
    FID = origem.FID;
    FPAN = origem.FPAN;
    FCNFEnviado = origem.FCNFEnviado;
    FArqBackup = origem.FArqBackup;
}

void TFiscTEFResp::LeArquivo(const QString& arquivo)
{
    Clear();
    FConteudo.LeArquivo(arquivo);
    ConteudoToProperty();
}

void TFiscTEFResp::ProcessarTipoInterno(const TFiscTEFLinha& linha)
{
    if (linha.Identificacao != CTEF_RESP_IDENTIFICACAO) return;
    const TFiscInformacao& v = linha.Informacao;
    switch (linha.Sequencia) {
    case CTEF_RESP_CONFIRMADO:
        FCNFEnviado = v.AsString().toUpper() == QLatin1String("S");
        break;
    case CTEF_RESP_HEADER:
        FHeader = v.AsString();
        break;
    case CTEF_RESP_ID:
        FID = v.AsInteger();
        break;
    case CTEF_RESP_DOCTO_VINCULADO:
        DocumentoVinculado = v.AsString();
        break;
    case CTEF_RESP_VALOR_TRANSACAO:
        ValorTotal += v.AsFloat();
        break;
    case CTEF_RESP_REDE:
        Rede = v.AsString();
        break;
    case CTEF_RESP_CONFIRMAR:
        Confirmar = v.AsString() == QLatin1String("True");
        break;
    case CTEF_RESP_ID_PAGAMENTO:
        IdPagamento = v.AsInteger();
        break;
    case CTEF_RESP_RESPOSTA_FISCAL:
        IdRespostaFiscal = v.AsInteger();
        break;
    case CTEF_RESP_SERIAL_POS:
        SerialPOS = v.AsString();
        break;
    case CTEF_RESP_ESTABELECIMENTO:
        Estabelecimento = v.AsString();
        break;
    default:
        break;
    }
}

void TFiscTEFResp::SetPAN(const QString& valor)
{
    if (valor == FPAN) return;
    const QString pan = valor.trimmed();
    if (!pan.isEmpty()) {
        if (BIN.isEmpty()) BIN = ExtrairBINdePAN(pan);
        if (NFCeSAT.UltimosQuatroDigitos.isEmpty()) NFCeSAT.UltimosQuatroDigitos = ExtrairEmbossodePAN(pan);
    }
    FPAN = MascararPAN(pan);
    // The number in clear must not reach a response file through a raw line either.
    QString digitos;
    for (QChar c : pan)
        if (Digito(c)) digitos += c;
    if (digitos.size() > 10) {
        const QString mascara = MascararPAN(digitos);
        for (int i = 0; i < FConteudo.Count(); ++i) {
            const QString l = FConteudo.Conteudo()[i];
            if (l.contains(digitos)) {
                FConteudo.DefinirLinha(i, QString(l).replace(digitos, mascara));
                i = -1; // the order may have changed
            }
        }
    }
}

void TFiscTEFResp::SetCNFEnviado(bool valor)
{
    FConteudo.GravaInformacao(CTEF_RESP_IDENTIFICACAO, CTEF_RESP_CONFIRMADO,
                              valor ? QStringLiteral("S") : QStringLiteral("N"));
    FCNFEnviado = valor;
}

void TFiscTEFResp::AtualizarHeader(const QString& header)
{
    FHeader = header;
    FConteudo.GravaInformacao(CTEF_RESP_IDENTIFICACAO, CTEF_RESP_HEADER, header);
}

void TFiscTEFResp::AtualizarDocumentoVinculado(const QString& documento)
{
    DocumentoVinculado = documento;
    FConteudo.GravaInformacao(CTEF_RESP_IDENTIFICACAO, CTEF_RESP_DOCTO_VINCULADO, documento);
}

QString TFiscTEFResp::AjustaLinhaImagemComprovante(const QString& linha)
{
    QString r = linha;
    if (r.startsWith(QLatin1Char('"'))) r.remove(0, 1);
    if (r.endsWith(QLatin1Char('"'))) r.chop(1);
    return r;
}

// ---------------------------------------------------------------------------------------------

static double Centavos(double v)
{
    return std::round(v * 100.0) / 100.0;
}

double TFiscTEFRespostasPendentes::TotalPago() const
{
    double t = 0;
    for (int i = 0; i < Count(); ++i) t += Items(i)->ValorTotal - Items(i)->Saque;
    return Centavos(t);
}

double TFiscTEFRespostasPendentes::TotalDesconto() const
{
    double t = 0;
    for (int i = 0; i < Count(); ++i) t += Items(i)->Desconto;
    return Centavos(t) * -1;
}

// ---------------------------------------------------------------------------------------------

QString TFiscTEFParametros::ValueInfo(quint16 indice) const
{
    const QString nome = QString::number(indice) + QLatin1Char('=');
    for (const QString& l : *this)
        if (l.startsWith(nome)) return l.mid(nome.size());
    return {};
}

void TFiscTEFParametros::SetValueInfo(quint16 indice, const QString& valor)
{
    const QString nome = QString::number(indice) + QLatin1Char('=');
    for (qsizetype i = 0; i < size(); ++i) {
        if (at(i).startsWith(nome)) {
            if (valor.isEmpty())
                removeAt(i);
            else
                (*this)[i] = nome + valor;
            return;
        }
    }
    if (!valor.isEmpty()) append(nome + valor);
}
