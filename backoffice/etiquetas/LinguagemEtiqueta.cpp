/*
 * Builds label output in two ways. StreamZebra writes finished EPL bytes with etiquetaZebra and
 * linha, and Enviar carries bytes to a port without the label driver. ImprimirLayout drives a
 * TFiscETQ object instead: it configures and activates the driver, places the layout's elements
 * for one strip of rows at a time and sends one print command per strip. CamposDaLista decides
 * which elements print, TextoDoValor gives their text, and TGuardaDriver deactivates the driver
 * when the run ends.
 */
#include "backoffice/etiquetas/LinguagemEtiqueta.h"

#include "common/base/LogOperacao.h"
#include "common/base/MoedaTexto.h"
#include "devices/impressora/PosPorta.h"

#include <QFile>
#include <QMetaType>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Closes the driver's port however the run ends.
class TGuardaDriver
{
public:
    explicit TGuardaDriver(TFiscETQ& etq) : m_etq(etq) {}
    ~TGuardaDriver() { m_etq.Desativar(); }
    // A copy would deactivate the same driver a second time, at a moment of its own.
    TGuardaDriver(const TGuardaDriver&) = delete;
    TGuardaDriver& operator=(const TGuardaDriver&) = delete;

private:
    TFiscETQ& m_etq;
};

// The prefix holds the command with its parameters and ends in a comma, so the quoted text becomes
// the last parameter.
QByteArray linha(const char* prefixo, const QString& dados)
{
    return QByteArray(prefixo) + TFiscETQ::TextoEntreAspas(dados) + "\r\n";
}

// The two tables differ only in the x position, 125 against 442 dots, so a change to one normally
// belongs in the other too. The order of the entries is the order of the lines appended below.
void etiquetaZebra(QByteArray& r, const TEtiqueta& e, const QString& fantasia, bool direita)
{
    static const char* const esquerda[] = {"A125,00,0,1,1,2,N,", "B125,22,0,1,2,4,45,B,", "A125,98,0,1,1,1,N,",
                                           "A125,116,0,1,1,1,N,", "A125,134,0,1,1,1,N,", "A125,152,0,1,1,1,N,",
                                           "A125,152,0,2,1,2,N,"};
    static const char* const lado[] = {"A442,00,0,1,1,2,N,", "B442,22,0,1,2,4,45,B,", "A442,98,0,1,1,1,N,",
                                       "A442,116,0,1,1,1,N,", "A442,134,0,1,1,1,N,", "A442,152,0,1,1,1,N,",
                                       "A442,152,0,2,1,2,N,"};
    const char* const* p = direita ? lado : esquerda;
    const QString data = e.dt_ult_comp.isValid() ? e.dt_ult_comp.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    r += linha(p[0], fantasia + u("       No.") + e.tamanho);
    r += linha(p[1], QString::number(e.CODIGO));
    r += linha(p[2], e.DESCRICAO.trimmed());
    r += linha(p[3], u("Ref: ") + e.REFERENCIA.trimmed());
    r += linha(p[4], u("Cor: ") + e.Cor.trimmed());
    r += linha(p[5], u("DT: ") + data.trimmed() + u(" - ") + e.antatu.trimmed());
    r += linha(p[6], u("R$ ") + e.PR_VENDA.toString(2).replace(QLatin1Char('.'), QLatin1Char(',')));
}

// Null, text that is no number, zero and negative values all give the default: a QTD of 0 with
// default 1 prints one copy.
int inteiroPositivo(const QVariant& v, int padrao)
{
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok && n > 0 ? n : padrao;
}

} // namespace

// The comparison is exact in case and accents; only surrounding blanks are forgiven. A description
// spelt in any other way prints as text.
bool TCampoImpressao::EhBarra() const
{
    return descricao.trimmed() == u("CÓDIGO DE BARRA");
}

TEtqModelo TLinguagemEtiqueta::Modelo(const QString& nome)
{
    return TFiscETQ::ModeloPorNome(nome);
}

QByteArray TLinguagemEtiqueta::StreamZebra(const QList<TEtiqueta>& linhas, const QString& fantasia)
{
    const QString loja = fantasia.trimmed();
    QByteArray r;
    for (int i = 0; i < linhas.size(); ++i) {
        r += "N\r\n160,8\r\nR0,0\r\n";
        etiquetaZebra(r, linhas.at(i), loja, false);
        // Takes the next row for the right side and advances the loop's own counter. Three rows
        // give two blocks: rows 0 and 1 together, then row 2 alone on the left.
        if (i + 1 < linhas.size()) etiquetaZebra(r, linhas.at(++i), loja, true);
        r += "P1\r\n";
    }
    return r;
}

void TLinguagemEtiqueta::Enviar(const QString& porta, const QByteArray& bytes, int timeOutMs)
{
    auto p = TPosPorta::Criar(porta, 9600, timeOutMs);
    // A file named as the port is written anew, as a device would take the whole stream.
    if (p->tipo() == TPosPorta::Tipo::Arquivo) QFile::remove(porta.trimmed());
    p->Abrir();
    // A failed write still closes the port before the error goes on to the caller.
    try {
        if (!bytes.isEmpty()) p->Escrever(bytes);
    } catch (...) {
        p->Fechar();
        throw;
    }
    p->Fechar();
}

const QStringList& TLinguagemEtiqueta::CamposDaLista()
{
    static const QStringList c{QStringLiteral("CODIGO"),        QStringLiteral("FK_PRODUTO"), QStringLiteral("FK_EMPRESA"),
                               QStringLiteral("DESCRICAO"),     QStringLiteral("UNIDADE"),    QStringLiteral("REFERENCIA"),
                               QStringLiteral("CODBARRA"),      QStringLiteral("PR_VENDA"),   QStringLiteral("LOCALIZACAO"),
                               QStringLiteral("PRECO_ATACADO"), QStringLiteral("GRUPO"),      QStringLiteral("QTD")};
    return c;
}

QString TLinguagemEtiqueta::TextoDoValor(const QVariant& valor)
{
    // Currency is no built-in QVariant type, so it is recognised by its meta type. Whole numbers
    // fall through to plain text: a QTD of 12 prints as "12".
    if (valor.metaType() == QMetaType::fromType<Currency>()) return u("R$ ") + MoedaBr(valor.value<Currency>());
    if (valor.typeId() == QMetaType::Double || valor.typeId() == QMetaType::Float)
        return u("R$ ") + MoedaBr(Currency::fromDouble(valor.toDouble()));
    return valor.toString();
}

int TLinguagemEtiqueta::ImprimirLayout(TFiscETQ& etq, const TLayoutImpressao& layout,
                                       const std::vector<TCampoImpressao>& campos, const QList<QVariantMap>& linhas)
{
    // Checked before the driver is touched. The count is also the step of the row loop, which
    // would never advance with 0.
    if (layout.colunas < 1 || layout.colunas > 3) throw EFiscETQException(u("Informe o numero de Colunas!"));
    // Unknown fields are logged once here; the print loop skips them silently, else the warning
    // would repeat for each row.
    for (const TCampoImpressao& c : campos)
        if (!CamposDaLista().contains(c.campo.trimmed().toUpper()))
            TLog::Aviso(QStringLiteral("Etiquetas"), u("campo de etiqueta desconhecido"),
                        layout.descricao + u(": ") + c.campo);
    etq.Desativar();
    etq.DPI = TEtqDPI::dpi203;
    const TEtqModelo modelo = Modelo(layout.modelo);
    // An unrecognised model name leaves the driver's language as the caller set it.
    if (modelo != TEtqModelo::etqNenhum) etq.Modelo = modelo;
    etq.Porta = layout.porta.trimmed();
    etq.LimparMemoria = true;
    etq.Temperatura = 15;
    etq.Velocidade = -1;
    etq.BackFeed = TEtqBackFeed::bfNone;
    // Created before Ativar, so a failure during activation also ends in Desativar.
    TGuardaDriver guarda(etq);
    etq.Ativar();
    int impressos = 0;
    for (int inicio = 0; inicio < linhas.size(); inicio += layout.colunas) {
        const int fim = std::min<int>(int(linhas.size()), inicio + layout.colunas);
        for (int k = inicio; k < fim; ++k) {
            const QVariantMap& l = linhas.at(k);
            // With largura 35 and three columns, the rows of a strip are moved by 0, 35 and 70.
            const int deslocamento = (k - inicio) * layout.largura;
            for (const TCampoImpressao& c : campos) {
                const QString campo = c.campo.trimmed().toUpper();
                if (!CamposDaLista().contains(campo)) continue;
                const QString valor = TextoDoValor(l.value(campo));
                if (c.EhBarra()) {
                    etq.ImprimirBarras(TEtqOrientacao::orNormal, layout.barraLargura, layout.barraFina,
                                       layout.barraAltura, c.linha, c.coluna + deslocamento, valor, true);
                } else {
                    // A limit of 0 means no cut. The currency sign counts towards the limit: 5
                    // characters of "R$ 12,50" leave "R$ 12". Barcodes are not cut.
                    const QString texto = c.caracteres > 0 ? valor.left(c.caracteres) : valor;
                    etq.ImprimirTexto(TEtqOrientacao::orNormal, QString::number(c.fontes), 1, 1, c.linha,
                                      c.coluna + deslocamento, texto);
                }
            }
        }
        // One command prints the whole strip, so the copies come from its first row alone. Seven
        // rows in three columns give three commands.
        etq.Imprimir(inteiroPositivo(linhas.at(inicio).value(QStringLiteral("QTD")), 1), 0);
        ++impressos;
    }
    return impressos;
}
