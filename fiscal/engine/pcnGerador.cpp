#include "fiscal/engine/pcnGerador.h"

#include "fiscal/engine/FiscDFeException.h"
#include "common/base/FiscTexto.h"
#include "fiscal/engine/FiscCampo.h"
#include "common/base/Validadores.h"
#include "fiscal/engine/pcnAuxiliar.h"

#include <QFile>
#include <QRegularExpression>

namespace {

using T = TFiscTipoCampo;

// "|a|b|" matches a tag text that begins with one of its entries.
bool combina(const QString& lista, const QString& tag)
{
    if (lista.isEmpty()) return false;
    const QString alvo = QLatin1Char('|') + tag;
    for (const QString& e : lista.split(QLatin1Char('|'), Qt::SkipEmptyParts))
        if (alvo.contains(QLatin1Char('|') + e)) return true;
    return false;
}

bool somenteDigitos(const QString& s)
{
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

} // namespace

QString TGerador::identacao() const
{
    const int nivel = std::max(0, Opcoes.m_nivelIdentacao);
    return QString(nivel * std::max(0, Opcoes.TamanhoIdentacao), QLatin1Char(' '));
}

void TGerador::addStringArquivoXML(const QString& s)
{
    ArquivoFormatoXML += s;
}

void TGerador::wTexto(const QString& Texto)
{
    addStringArquivoXML(Texto);
}

void TGerador::wGrupo(const QString& TAG, const QString& ID, bool Identar)
{
    const bool fechamento = TAG.startsWith(QLatin1Char('/'));
    const QString tagTexto = fechamento ? QLatin1Char('/') + Prefixo + TAG.mid(1) : Prefixo + TAG;
    const bool autoFechado = !fechamento && tagTexto.endsWith(QLatin1Char('/'));

    gtNivel(ID);

    // An attribute of the group goes to the TXT rendering.
    if (tagTexto.contains(QLatin1String("=\"")) || tagTexto.contains(QLatin1String("= \""))) {
        const qsizetype espaco = tagTexto.indexOf(QLatin1Char(' '));
        const qsizetype igual = tagTexto.indexOf(QLatin1Char('='));
        const qsizetype aspas1 = tagTexto.indexOf(QLatin1Char('"'));
        const qsizetype aspas2 = tagTexto.indexOf(QLatin1Char('"'), aspas1 + 1);
        if (espaco >= 0 && igual > espaco && aspas2 > aspas1)
            gtCampo(tagTexto.mid(espaco + 1, igual - espaco - 1), tagTexto.mid(aspas1 + 1, aspas2 - aspas1 - 1));
    }

    // The nesting path shown in alerts. A self-closing group never enters it.
    if (!combina(IgnorarTagNivel, tagTexto)) {
        if (!fechamento) {
            if (!autoFechado) m_tagNivel += QLatin1Char('<') + tagTexto + QLatin1Char('>');
        } else {
            const QString nome = tagTexto.mid(1);
            if (TAG.mid(1).startsWith(QLatin1String("det"))) {
                const qsizetype p = m_tagNivel.indexOf(QLatin1Char('<') + Prefixo + QLatin1String("det"));
                m_tagNivel = p < 0 ? QString() : m_tagNivel.left(p);
            } else {
                const QString simples = QLatin1Char('<') + nome + QLatin1Char('>');
                qsizetype p = m_tagNivel.indexOf(simples);
                qsizetype n = simples.size();
                if (p < 0) {
                    // The group was opened with attributes: "<name attr=...>".
                    p = m_tagNivel.indexOf(QLatin1Char('<') + nome + QLatin1Char(' '));
                    n = p < 0 ? 0 : m_tagNivel.indexOf(QLatin1Char('>'), p) - p + 1;
                }
                if (p >= 0 && n > 0) m_tagNivel.remove(p, n);
            }
        }
    }

    if (Identar && fechamento) --Opcoes.m_nivelIdentacao;
    if (combina(IgnorarTagIdentacao, tagTexto)) --Opcoes.m_nivelIdentacao;

    if (Opcoes.IdentarXML)
        addStringArquivoXML(identacao() + QLatin1Char('<') + tagTexto + QLatin1Char('>') + QLatin1String("\r\n"));
    else
        addStringArquivoXML(QLatin1Char('<') + tagTexto + QLatin1Char('>'));

    if (Identar && !fechamento && !autoFechado) ++Opcoes.m_nivelIdentacao;
}

void TGerador::wCampo(TFiscTipoCampo Tipo, const QString& IDIn, const QString& TAG, int min, int max, int ocorrencias,
                      const QVariant& valor, const QString& Descricao, bool ParseTextoXML, const QString& AtributoIn)
{
    if (ocorrencias < 0) return;
    const QString ID = IDIn.trimmed();
    const QString Atributo = AtributoIn.trimmed();
    const QString tag = Prefixo + TAG.trimmed();

    FiscCampo::OpcoesEscrita opcoesCampo = FiscCampo::Gerador(Opcoes.DecimalChar, Opcoes.SuprimirDecimais);
    opcoesCampo.AlertarCasasExcedentes = Opcoes.AlertarCasasExcedentes;
    const FiscCampo::Escrita campo = FiscCampo::Escrever(Tipo, valor, min, max, ocorrencias, opcoesCampo);
    for (const QString& alerta : campo.Alertas) wAlerta(ID, tag, TDescricaoCampo(Descricao), TMensagemAlerta(alerta));
    const QString& conteudo = campo.Texto;
    const bool vazio = campo.Vazio;

    if (Opcoes.SomenteValidar) return;

    gtCampo(tag, vazio ? QString() : conteudo);

    const QString atributos = Atributo.isEmpty() ? QString() : QLatin1Char(' ') + Atributo;
    QString elemento;
    if (campo.Elemento == FiscCampo::TElemento::Vazio) {
        elemento = Opcoes.TagVaziaNoFormatoResumido
                       ? QLatin1Char('<') + tag + atributos + QLatin1String("/>")
                       : QLatin1Char('<') + tag + atributos + QLatin1String("></") + tag + QLatin1Char('>');
    } else if (campo.Elemento == FiscCampo::TElemento::ComTexto) {
        const QString texto = ParseTextoXML
                                  ? pcnAuxiliar::FiltrarTextoXML(Opcoes.RetirarEspacos, conteudo, Opcoes.RetirarAcentos,
                                                                 true, Opcoes.QuebraLinha)
                                  : conteudo;
        elemento = QLatin1Char('<') + tag + atributos + QLatin1Char('>') + texto + QLatin1String("</") + tag +
                   QLatin1Char('>');
    } else {
        return;
    }
    if (Opcoes.IdentarXML)
        addStringArquivoXML(identacao() + elemento + QLatin1String("\r\n"));
    else
        addStringArquivoXML(elemento);
}

void TGerador::wCampoCNPJCPF(const QString& ID1, const QString& ID2, const QString& CNPJCPF, bool obrigatorio,
                             bool PreencheZeros)
{
    // Letters are kept: the alphanumeric CNPJ carries them.
    QString doc = FiscTexto::SomenteLetrasEDigitos(CNPJCPF.trimmed(), true);
    qsizetype n = doc.size();
    const int ocorrencias = obrigatorio ? 1 : 0;
    if (n == 0 || n > 11) {
        if (PreencheZeros && (obrigatorio || n > 0) && n != 14 && n < 14) {
            doc = doc.rightJustified(14, QLatin1Char('0'));
            n = 14;
        }
        wCampo(T::tcStr, ID1, QStringLiteral("CNPJ"), 0, 14, ocorrencias, doc);
        if (n > 0 && !Validadores::ValidarCNPJ(doc))
            wAlerta(ID1, QStringLiteral("CNPJ"), TDescricaoCampo(QStringLiteral("CNPJ")),
                    TMensagemAlerta(QStringLiteral("Conteúdo inválido")));
    } else {
        if (PreencheZeros && n != 11) {
            doc = doc.rightJustified(11, QLatin1Char('0'));
            n = 11;
        }
        wCampo(T::tcStr, ID2, QStringLiteral("CPF"), 0, 11, ocorrencias, doc);
        if (!Validadores::ValidarCPF(doc))
            wAlerta(ID2, QStringLiteral("CPF"), TDescricaoCampo(QStringLiteral("CPF")),
                    TMensagemAlerta(QStringLiteral("Conteúdo inválido")));
    }
    if (n != 0 && n != 11 && n != 14)
        wAlerta(ID1 + QLatin1Char('-') + ID2, QStringLiteral("CNPJ-CPF"), TDescricaoCampo(QStringLiteral("CNPJ/CPF")),
                TMensagemAlerta(QStringLiteral("Conteúdo inválido")));
}

void TGerador::wCampoCNPJ(const QString& ID, const QString& CNPJ, int cPais, bool obrigatorio)
{
    if (cPais != 1058) {
        wCampo(T::tcStr, ID, QStringLiteral("CNPJ"), 0, 0, 1, QString());
        return;
    }
    const QString doc = FiscTexto::SomenteLetrasEDigitos(CNPJ.trimmed(), true);
    // A numeric CNPJ is a run of digits; the alphanumeric one is written as text.
    wCampo(somenteDigitos(doc) ? T::tcEsp : T::tcStr, ID, QStringLiteral("CNPJ"), 14, 14, obrigatorio ? 1 : 0, doc,
           QStringLiteral("CNPJ(MF)"));
    if (!Validadores::ValidarCNPJ(doc))
        wAlerta(ID, QStringLiteral("CNPJ"), TDescricaoCampo(QStringLiteral("CNPJ(MF)")),
                TMensagemAlerta(QStringLiteral("Conteúdo inválido")));
}

void TGerador::wCampoCPF(const QString& ID, const QString& CPF, int cPais, bool obrigatorio)
{
    if (cPais != 1058) {
        wCampo(T::tcStr, ID, QStringLiteral("CPF"), 0, 0, 1, QString());
        return;
    }
    const QString doc = FiscTexto::SomenteDigitos(CPF);
    wCampo(T::tcEsp, ID, QStringLiteral("CPF"), 11, 11, obrigatorio ? 1 : 0, doc, QStringLiteral("CPF"));
    if (!Validadores::ValidarCPF(doc))
        wAlerta(ID, QStringLiteral("CPF"), TDescricaoCampo(QStringLiteral("CPF")),
                TMensagemAlerta(QStringLiteral("Conteúdo inválido")));
}

void TGerador::wAlerta(const QString& ID, const QString& TAG, const TDescricaoCampo& DescricaoCampo,
                       const TMensagemAlerta& MensagemAlerta)
{
    const QString& Descricao = DescricaoCampo.Texto;
    const QString& Alerta = MensagemAlerta.Texto;
    if (Alerta.trimmed().isEmpty()) return;
    QString s = Opcoes.FormatoAlerta;
    s.replace(QLatin1String("%TAGNIVEL%"), m_tagNivel);
    s.replace(QLatin1String("%TAG%"), TAG);
    s.replace(QLatin1String("%ID%"), ID);
    s.replace(QLatin1String("%MSG%"), Alerta);
    s.replace(QLatin1String("%DESCRICAO%"), Descricao.trimmed());
    ListaDeAlertas.append(s);
}

bool TGerador::SalvarArquivo(const QString& CaminhoArquivo, TpcnFormatoGravacao FormatoGravacao)
{
    const bool xml = FormatoGravacao == TpcnFormatoGravacao::fgXML;
    const QString texto = (xml ? ArquivoFormatoXML : ArquivoFormatoTXT) + QLatin1String("\r\n");
    bool ansi = !xml;
    if (xml) {
        static const QRegularExpression decl(QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']([^\"']+)"),
                                             QRegularExpression::CaseInsensitiveOption);
        const auto m = decl.match(texto);
        if (m.hasMatch()) {
            const QString enc = m.captured(1).toLower();
            ansi = enc == QLatin1String("windows-1252") || enc == QLatin1String("cp1252") ||
                   enc == QLatin1String("iso-8859-1") || enc == QLatin1String("latin1");
        }
    }
    QFile f(CaminhoArquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFiscException(QStringLiteral("Não foi possível criar o arquivo ") + CaminhoArquivo +
                             QStringLiteral(": ") + f.errorString());
    const QByteArray dados = ansi ? FiscTexto::ParaCP1252(texto) : texto.toUtf8();
    if (f.write(dados) != dados.size())
        throw EFiscException(QStringLiteral("Erro ao gravar o arquivo ") + CaminhoArquivo + QStringLiteral(": ") +
                             f.errorString());
    return true;
}

void TGerador::gtNivel(const QString& ID)
{
    IDNivel = ID.toUpper();
    if (LayoutArquivoTXT.isEmpty() || ID.isEmpty()) return;
    const QString marca = QLatin1Char('<') + IDNivel + QLatin1Char('>');
    for (const QString& linha : std::as_const(LayoutArquivoTXT))
        if (linha.toUpper().contains(marca)) ArquivoFormatoTXT += linha + QLatin1Char('\r');
}

void TGerador::gtCampo(const QString& Tag, const QString& ConteudoProcessado)
{
    if (LayoutArquivoTXT.isEmpty()) return;
    const QString marca = QLatin1Char('<') + IDNivel + QLatin1Char('>');
    const QString campo = QLatin1Char('|') + Tag.trimmed().toUpper() + QChar(0x00A8);
    QStringList linhas = ArquivoFormatoTXT.split(QLatin1Char('\r'));
    for (QString& linha : linhas) {
        if (!linha.toUpper().contains(marca) || !linha.toUpper().contains(campo)) continue;
        const qsizetype p = linha.indexOf(campo);
        if (p >= 0) linha.replace(p, campo.size(), QLatin1Char('|') + ConteudoProcessado);
    }
    ArquivoFormatoTXT = linhas.join(QLatin1Char('\r'));
}

void TGerador::gtAjustarRegistros(const QString& ID)
{
    if (LayoutArquivoTXT.isEmpty()) return;
    const QChar trema(0x00A8);
    QStringList placeholders;
    static const QRegularExpression rx(QStringLiteral("\\|[^|\\x{00A8}]*\\x{00A8}"));
    for (const QString& l : std::as_const(LayoutArquivoTXT)) {
        auto it = rx.globalMatch(l);
        while (it.hasNext()) placeholders.append(it.next().captured(0));
    }
    QStringList saida;
    for (QString linha : ArquivoFormatoTXT.split(QLatin1Char('\r'), Qt::SkipEmptyParts)) {
        if (linha.contains(trema) && LayoutArquivoTXT.contains(linha)) continue;
        const qsizetype pid = linha.indexOf(QLatin1String("^ID^"));
        if (pid > 0) linha.replace(pid, 4, ID);
        for (const QString& ph : std::as_const(placeholders)) {
            const qsizetype p = linha.indexOf(ph);
            if (p >= 0) linha.replace(p, ph.size(), QLatin1String("|"));
        }
        const qsizetype gt = linha.indexOf(QLatin1Char('>'));
        if (gt >= 0) {
            linha = linha.mid(gt + 1).trimmed();
            const qsizetype barra = linha.indexOf(QLatin1Char('|'));
            const QString cabeca = barra < 0 ? linha : linha.left(barra);
            if (cabeca.size() > 2 && cabeca.toUpper() != QLatin1String("NOTA FISCAL") && !cabeca.back().isDigit()) {
                const qsizetype i = cabeca.size() - 1;
                linha[i] = linha.at(i).toLower();
            }
        }
        saida.append(linha);
    }
    ArquivoFormatoTXT = saida.join(QLatin1String("\r\n"));
}
