/*
 * Turns the bytes of the schema script into lines, cuts the lines into blocks with an ID, a
 * checksum and a description, and compares those blocks with the ledger to say which must run. The
 * usual path is DivideLinhas, ParseMigracoes, then CalculaPendentes; ParticionaStatements later
 * cuts the body of a block that is about to run. The functions keep no state between calls, and
 * warnings leave through the log callback. Checksums rest on NormalizaParaHash and name the blocks
 * without a header, so a change to that normalisation gives those blocks new IDs and makes them
 * pending again.
 */
#include "common/db/MigracaoFonte.h"

#include <QCryptographicHash>
#include <QMap>

const QStringList& TFonteMigracoes::TabelasLentas()
{
    static const QStringList t = {QStringLiteral("VENDAS_MASTER"), QStringLiteral("VENDAS_DETALHE"),
                                  QStringLiteral("NFE_DETALHE"),   QStringLiteral("SPED_C170"),
                                  QStringLiteral("SPED_PRODUTOS"), QStringLiteral("CONTADOR"),
                                  QStringLiteral("XML_DETAIL")};
    return t;
}

QStringList TFonteMigracoes::DivideLinhas(const QByteArray& utf8)
{
    QByteArray dados = utf8;
    if (dados.startsWith("\xEF\xBB\xBF")) dados.remove(0, 3);
    const QString texto = QString::fromUtf8(dados);
    QStringList linhas;
    QString atual;
    const int n = texto.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = texto.at(i);
        if (c == QLatin1Char('\r')) {
            linhas << atual;
            atual.clear();
            // The LF of a CR LF pair is skipped here, otherwise each line of a Windows file would
            // be followed by an empty one.
            if (i + 1 < n && texto.at(i + 1) == QLatin1Char('\n')) ++i;
        } else if (c == QLatin1Char('\n')) {
            linhas << atual;
            atual.clear();
        } else {
            atual += c;
        }
    }
    // Text that ends in a line break adds no extra line: "a\nb\n" gives two lines, and so does
    // "a\nb". Empty input gives an empty list.
    if (!atual.isEmpty()) linhas << atual;
    return linhas;
}

// Cuts by character code alone, so control characters go too, while a no-break space (code 160)
// stays, unlike with QString::trimmed.
QString TFonteMigracoes::Apara(const QString& s)
{
    int ini = 0, fim = s.size();
    while (ini < fim && s.at(ini).unicode() <= 32) ++ini;
    while (fim > ini && s.at(fim - 1).unicode() <= 32) --fim;
    return s.mid(ini, fim - ini);
}

QString TFonteMigracoes::AparaDireita(const QString& s)
{
    int fim = s.size();
    while (fim > 0 && s.at(fim - 1).unicode() <= 32) --fim;
    return s.left(fim);
}

bool TFonteMigracoes::EhLinhaCommit(const QString& u)
{
    if (!u.startsWith(QLatin1String("COMMIT"))) return false;
    // This length test must come before the access to index 6. The seventh character then
    // separates "COMMIT;" and "COMMIT WORK" from a longer word such as "COMMITTED", which is
    // refused.
    if (u.size() == 6) return true;
    const QChar setimo = u.at(6);
    return setimo == QLatin1Char(';') || setimo.unicode() <= 32;
}

// Decides which edits count as a change. The lines "  A  ", "" and "B" give "  A\nB\n": trailing
// blanks and empty lines can change freely, but indentation, letter case and comments are part of
// the checksum.
QString TFonteMigracoes::NormalizaParaHash(const QStringList& linhas)
{
    QString r;
    for (const QString& l : linhas) {
        const QString t = AparaDireita(l);
        if (!t.isEmpty()) {
            r += t;
            r += QLatin1Char('\n');
        }
    }
    return r;
}

QString TFonteMigracoes::Checksum(const QStringList& linhas)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(NormalizaParaHash(linhas).toUtf8(), QCryptographicHash::Md5).toHex());
}

namespace {

bool SoEnfeite(const QString& s)
{
    for (const QChar c : s) {
        switch (c.unicode()) {
        case ' ':
        case '\t':
        case '\r':
        case '\n':
        case '*':
        case '-':
        case '/':
        case '=':
            break;
        default:
            return false;
        }
    }
    return true;
}

// Skips blanks from `inicio` and reads up to a blank, parenthesis, comma or semicolon. With
// "INSERT INTO CLIENTES(ID)" and 12 it gives "CLIENTES".
QString ExtraiToken(const QString& linha, int inicio)
{
    int i = inicio;
    while (i < linha.size() && (linha.at(i) == QLatin1Char(' ') || linha.at(i) == QLatin1Char('\t'))) ++i;
    int j = i;
    while (j < linha.size()) {
        const QChar c = linha.at(j);
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char(' ') ||
            c == QLatin1Char('(') || c == QLatin1Char(',') || c == QLatin1Char(';'))
            break;
        ++j;
    }
    return linha.mid(i, j - i);
}

QString ApontaLento(const QString& nome)
{
    for (const QString& t : TFonteMigracoes::TabelasLentas())
        if (nome.compare(t, Qt::CaseInsensitive) == 0) return QStringLiteral(" (pode demorar)");
    return QString();
}

} // namespace

// Describes a block by its first line that is neither blank nor decoration. Prefixes are matched
// on an upper-case copy, but the name is taken from the line itself and keeps its case: "update
// contador set N = 1" gives "Atualizando contador (pode demorar)".
QString TFonteMigracoes::DescreveBloco(const QStringList& linhas)
{
    QString linha;
    bool achou = false;
    for (const QString& l : linhas) {
        if (Apara(l).isEmpty() || SoEnfeite(l)) continue;
        linha = Apara(l);
        achou = true;
        break;
    }
    if (!achou) return QStringLiteral("Bloco vazio");
    const QString u = linha.toUpper();
    struct Regra
    {
        const char* prefixo;
        const char* texto;
        bool nome;
        bool lento;
    };
    static const Regra regras[] = {
        {"UPDATE ", "Atualizando ", true, true},
        {"INSERT INTO ", "Inserindo em ", true, true},
        {"DELETE FROM ", "Removendo de ", true, true},
        {"ALTER TABLE ", "Alterando ", true, false},
        {"CREATE TABLE ", "Criando tabela ", true, false},
        {"CREATE SEQUENCE ", "Criando sequence ", true, false},
        {"CREATE INDEX ", "Criando indice", false, false},
        {"CREATE OR ALTER TRIGGER", "Criando/alterando trigger", false, false},
        {"CREATE TRIGGER", "Criando trigger", false, false},
        {"CREATE FUNCTION", "Criando function", false, false},
        {"SET TERM", "Bloco com EXECUTE BLOCK", false, false},
        {"EXECUTE BLOCK", "Executando EXECUTE BLOCK", false, false},
    };
    // The first matching prefix wins. A prefix that ends in a blank needs exactly that one blank,
    // so a line with two blanks between ALTER and TABLE falls through to the plain text below.
    for (const Regra& r : regras) {
        const QLatin1String p(r.prefixo);
        if (!u.startsWith(p)) continue;
        QString d = QString::fromLatin1(r.texto);
        if (r.nome) {
            const QString nome = ExtraiToken(linha, p.size());
            d += nome;
            if (r.lento) d += ApontaLento(nome);
        }
        return d;
    }
    // Lines of up to 70 characters are shown whole; longer ones become 67 characters plus three
    // dots, again 70.
    if (linha.size() < 71) return linha;
    return linha.left(67) + QStringLiteral("...");
}

// Walks the lines once and gathers them in `buffer`; `fecha` turns the buffer into a block
// whenever a header, a cutting COMMIT or the end of the script is reached. The header values read
// last wait in the three pending variables until their body is complete.
std::vector<TMigracao> TFonteMigracoes::ParseMigracoes(const QStringList& linhas, const TRegistraLog& log)
{
    std::vector<TMigracao> resultado;
    bool emComentario = false;
    bool viuCabecalho = false;
    QString idPendente, descPendente;
    QChar tipoPendente = QLatin1Char('U');
    QHash<QString, int> usados;
    QStringList buffer;

    auto aviso = [&](const QString& t) {
        if (log) log(QStringLiteral("AVISO"), t);
    };

    auto fecha = [&]() {
        bool soBrancos = true;
        for (const QString& l : buffer)
            if (!Apara(l).isEmpty()) {
                soBrancos = false;
                break;
            }
        // A buffer of blank lines makes no block, so a header without a body disappears. The
        // pending values may stay as they are, because the next header sets or clears them.
        if (soBrancos) {
            buffer.clear();
            return;
        }
        TMigracao m;
        m.Corpo = buffer;
        m.Checksum = Checksum(buffer);
        QString ident;
        if (!idPendente.isEmpty()) {
            ident = idPendente;
            m.Descricao = descPendente;
            m.Tipo = tipoPendente;
            m.Explicita = true;
        } else {
            // A block without a header is known by its content: moving it in the script keeps its
            // ID, while editing it gives a new ID that the ledger does not have, so it runs as a
            // new block.
            ident = QStringLiteral("auto_") + m.Checksum;
            m.Descricao = DescreveBloco(buffer);
            m.Tipo = QLatin1Char('U');
            m.Explicita = false;
        }
        m.ID = ident;
        auto it = usados.find(ident);
        // The first use of an ID keeps it and later ones get a number: X, X_2, X_3. The numbers
        // follow the order in the script, so swapping equal IDs swaps their ledger rows.
        if (it != usados.end()) {
            const int n = ++it.value();
            m.ID = ident + QLatin1Char('_') + QString::number(n);
            if (m.Explicita)
                aviso(
                    QStringLiteral("ID de migracao REPETIDO: %1 (registrado como %2) - IDs explicitos devem ser unicos")
                        .arg(ident, m.ID));
            else
                aviso(QStringLiteral("Bloco duplicado na fonte de migracoes (%1) - registrado como %2")
                          .arg(m.Descricao, m.ID));
        } else {
            usados.insert(ident, 1);
        }
        resultado.push_back(std::move(m));
        buffer.clear();
        idPendente.clear();
        descPendente.clear();
        tipoPendente = QLatin1Char('U');
    };

    for (int i = 0; i < linhas.size(); ++i) {
        const QString& linha = linhas.at(i);
        const QString t = Apara(linha);
        const QString u = t.toUpper();

        // The state before the line is what counts for a header: one written inside a block
        // comment is ignored, and its line stays in the body like the rest of the comment.
        const bool comentarioAntes = emComentario;
        int pos = 0;
        for (;;) {
            if (!emComentario) {
                const int p = linha.indexOf(QLatin1String("/*"), pos);
                if (p < 0) break;
                emComentario = true;
                pos = p + 2;
            } else {
                const int p = linha.indexOf(QLatin1String("*/"), pos);
                if (p < 0) break;
                emComentario = false;
                pos = p + 2;
            }
        }

        if (!comentarioAntes && u.startsWith(QLatin1String("--#MIGRACAO"))) {
            fecha();
            viuCabecalho = true;
            // 11 is the length of "--#MIGRACAO". For "--#MIGRACAO R:VW_X | Visao" the rest gives
            // type R, ID VW_X and description "Visao".
            const QString resto = Apara(t.mid(11));
            QString ident, desc;
            const int barra = resto.indexOf(QLatin1Char('|'));
            if (barra >= 0) {
                ident = Apara(resto.left(barra));
                desc = Apara(resto.mid(barra + 1));
            } else {
                ident = resto;
            }
            QChar tipo = QLatin1Char('U');
            if (ident.toUpper().startsWith(QLatin1String("R:"))) {
                tipo = QLatin1Char('R');
                ident = Apara(ident.mid(2));
            }
            if (ident.isEmpty()) {
                aviso(
                    QStringLiteral("Cabecalho de migracao sem ID na linha %1 - bloco tratado como legado").arg(i + 1));
                idPendente.clear();
                descPendente.clear();
                tipoPendente = QLatin1Char('U');
            } else {
                idPendente = ident;
                descPendente = desc;
                tipoPendente = tipo;
            }
            continue;
        }
        // COMMIT lines cut blocks just until the first header. After it they stay in the body,
        // where ParticionaStatements uses them to separate groups.
        if (!viuCabecalho && EhLinhaCommit(u)) {
            fecha();
            continue;
        }
        buffer << linha;
    }
    fecha();
    return resultado;
}

// Cuts first at COMMIT lines, then at lines that end in a semicolon. The result is a unit for
// progress and error messages; the runner splits each unit again with TScriptSql.
std::vector<TStatementMigracao> TFonteMigracoes::ParticionaStatements(const QStringList& corpo)
{
    std::vector<QStringList> grupos(1);
    for (const QString& l : corpo) {
        if (EhLinhaCommit(Apara(l).toUpper()))
            grupos.emplace_back();
        else
            grupos.back() << l;
    }
    std::vector<TStatementMigracao> r;
    auto add = [&](const QStringList& ls) {
        TStatementMigracao s;
        s.Texto = ls.join(QLatin1Char('\n'));
        s.Descricao = DescreveBloco(ls);
        r.push_back(std::move(s));
    };
    for (const QStringList& g : grupos) {
        bool vazio = true;
        bool temSetTerm = false;
        for (const QString& l : g) {
            const QString t = Apara(l);
            if (!t.isEmpty()) vazio = false;
            if (t.toUpper().startsWith(QLatin1String("SET TERM"))) temSetTerm = true;
        }
        if (vazio) continue;
        // With SET TERM in the group, a semicolon at the end of a line may belong to the inside of
        // a routine, so the whole group stays one unit.
        if (temSetTerm) {
            add(g);
            continue;
        }
        QStringList atual;
        for (const QString& l : g) {
            const QString t = Apara(l);
            if (atual.isEmpty() && t.isEmpty()) continue;
            atual << l;
            // A comment line that ends in a semicolon does not close the statement. Text left at
            // the end without a semicolon is still added below.
            if (t.endsWith(QLatin1Char(';')) && !t.startsWith(QLatin1String("--"))) {
                add(atual);
                atual.clear();
            }
        }
        bool restoVazio = true;
        for (const QString& l : atual)
            if (!Apara(l).isEmpty()) restoVazio = false;
        if (!restoVazio) add(atual);
    }
    return r;
}

std::vector<int> TFonteMigracoes::CalculaPendentes(const std::vector<TMigracao>& migracoes,
                                                   const QHash<QString, TMigracaoAplicada>& aplicadas,
                                                   const TRegistraLog& log)
{
    std::vector<int> pend;
    for (int i = 0; i < int(migracoes.size()); ++i) {
        const TMigracao& m = migracoes[size_t(i)];
        auto it = aplicadas.constFind(m.ID);
        // A block that failed has a row with another status than 'O', so it is pending again in
        // the next run, just like one without a row.
        if (it == aplicadas.constEnd() || it->Situacao != QLatin1Char('O')) {
            pend.push_back(i);
            continue;
        }
        // For a repeatable block a difference means running again, even when the ledger checksum
        // is empty. A unique block gives a warning, and an empty ledger checksum is passed over
        // because there is nothing to compare.
        const bool difere = it->Checksum.compare(m.Checksum, Qt::CaseInsensitive) != 0;
        if (m.Tipo == QLatin1Char('R')) {
            if (difere) pend.push_back(i);
        } else if (!it->Checksum.isEmpty() && difere && log) {
            log(QStringLiteral("AVISO"),
                QStringLiteral(
                    "Migracao %1 foi EDITADA depois de aplicada - nao sera reaplicada. Correcao deve virar migracao nova.")
                    .arg(m.ID));
        }
    }
    return pend;
}
