/*
 * Works out how many units a commercial package holds and strips packaging marks from product
 * descriptions. The factor comes from the invoice quantities, then the unit, then the description,
 * and the first usable answer wins. The cleaning splits a description into words, classifies each
 * against a vocabulary of transport and product terms, and then applies patterns to what is left.
 * That vocabulary is the only state that changes: it is shared, guarded by a mutex and replaced as
 * a whole. Texts must be in upper case before they are compared, because both the lists and the
 * patterns are.
 */
#include "backoffice/compras/FatorEmbalagem.h"

#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

// The text with its ASCII letters in upper case and nothing else changed: the same length, so the
// offsets of a match found in it hold for the original text.
QString MaiusculasAscii(const QString& texto)
{
    QString r = texto;
    for (QChar& c : r)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
    return r;
}

// Patterns are written in upper case and matched against MaiusculasAscii of the text, which ignores
// the case of ASCII letters only (PCRE2's own caseless mode would also fold letters such as the
// Kelvin sign into K).
QRegularExpression Padrao(const char* padrao)
{
    QRegularExpression re(QString::fromLatin1(padrao));
    Q_ASSERT_X(re.isValid(), "FatorEmbalagem", padrao);
    re.optimize();
    return re;
}

bool Casa(const QRegularExpression& re, const QString& texto)
{
    return re.match(MaiusculasAscii(texto)).hasMatch();
}

// Every match replaced by `troca`, where \1..\9 stand for the groups (taken from the original text).
QString Substituir(const QString& texto, const QRegularExpression& re, const QString& troca = {})
{
    const QString busca = MaiusculasAscii(texto);
    QRegularExpressionMatchIterator it = re.globalMatch(busca);
    // Without a match the text comes back unchanged, which lets the caller detect that nothing
    // more was removed.
    if (!it.hasNext()) return texto;
    QString r;
    qsizetype ultimo = 0;
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        r += texto.mid(ultimo, m.capturedStart() - ultimo);
        for (qsizetype i = 0; i < troca.size(); ++i) {
            const QChar c = troca.at(i);
            if (c == QLatin1Char('\\') && i + 1 < troca.size() && troca.at(i + 1).isDigit()) {
                const int n = troca.at(++i).digitValue();
                // A group that took no part in the match has start -1 and adds nothing.
                if (m.capturedStart(n) >= 0) r += texto.mid(m.capturedStart(n), m.capturedLength(n));
            } else {
                r += c;
            }
        }
        ultimo = m.capturedEnd();
    }
    r += texto.mid(ultimo);
    return r;
}

// Binary search: the list must be sorted and the term already normalised, or an existing term may
// be missed.
bool Contem(const QStringList& ordenada, const QString& termo)
{
    return std::binary_search(ordenada.cbegin(), ordenada.cend(), termo);
}

QStringList Ordenada(QStringList l)
{
    std::sort(l.begin(), l.end());
    return l;
}

const QStringList& UnidadesPeca()
{
    static const QStringList l = Ordenada({"UN", "UNID", "PC", "PECA", "UND"});
    return l;
}

const QStringList& UnidadesEmbalagem()
{
    static const QStringList l = Ordenada({"CX", "CJ", "FD", "PAC", "PCT", "PT", "DP", "CT", "FDO", "SC", "ENG",
                                           "KIT", "BD", "CXA", "RESMA", "SACO", "DZ", "DUZIA", "DUZIAS"});
    return l;
}

const QStringList& UnidadesMedida()
{
    static const QStringList l = Ordenada({"KG", "KGS", "G", "GR", "GRS", "L", "LT", "LTS", "ML", "MT", "M", "M2", "M3"});
    return l;
}

// Guards the pointer only. The vocabulary behind it is const, so a reader holding its own
// shared_ptr can go on using it without the lock.
QMutex g_mutexVocabulario;
std::shared_ptr<const TVocabularioEmbalagem> g_vocabulario; // null: the built-in one

// A word of a description and where it starts (0-based); only the space character separates.
struct TPalavra
{
    QString texto;
    qsizetype inicio = 0;
};

// Consecutive spaces give empty words: "A  B" becomes "A", "" and "B", starting at 0, 2 and 3.
// Joining the words with one space therefore restores the original spacing. The loop runs one step
// past the end to append the last word.
QVector<TPalavra> SepararPalavras(const QString& texto)
{
    QVector<TPalavra> r;
    qsizetype inicio = 0;
    for (qsizetype i = 0; i <= texto.size(); ++i) {
        if (i == texto.size() || texto.at(i) == QLatin1Char(' ')) {
            r.append({texto.mid(inicio, i - inicio), inicio});
            inicio = i + 1;
        }
    }
    return r;
}

} // namespace

const TVocabularioEmbalagem& TVocabularioEmbalagem::Padrao()
{
    static const TVocabularioEmbalagem v{
        Arrumar({"CX",       "CAIXA",   "CXA",    "CJ",           "CONJ",      "CONJUNTO",  "FD",        "FDO",
                 "FARDO",    "PCT",     "PACOTE", "PAC",          "PACK",      "PT",        "SH",        "SHRINK",
                 "DP",       "DISPLAY", "CT",     "CARTELA",      "SC",        "SACO",      "BD",        "BDJ",
                 "BANDEJA",  "KIT",     "RESMA",  "ENG",          "ENGRADADO", "NPAL",      "PAL",       "PALET",
                 "PALETE",   "PALLET",  "PALETIZADO", "MULTPACK", "MULTIPACK", "SIX",       "FOUR",      "TWO",
                 "TRANSP",   "TRANSPARENTE", "EMB", "UN",         "UND",       "UNID",      "UNIDADE",   "UNIDADES",
                 "QTD"}),
        Arrumar({"PET", "LATA", "LT", "GARRAFA", "GFA", "VIDRO", "VD", "POTE", "GALAO", "SACHE", "TETRA", "LONGNECK",
                 "NECK", "BAG", "TUBO", "FRASCO", "BISNAGA", "SLEEK"})};
    return v;
}

// Establishes what Contem relies on: terms in upper case, trimmed, sorted and without blanks or
// repeats. Normalising comes before sorting because it can change the order, and std::unique drops
// only neighbouring repeats, so it needs the sorted list.
QStringList TVocabularioEmbalagem::Arrumar(const QStringList& termos)
{
    QStringList r;
    for (const QString& t : termos) {
        const QString n = uFatorEmbalagem::NormalizarTexto(t);
        if (!n.isEmpty()) r.append(n);
    }
    std::sort(r.begin(), r.end());
    r.erase(std::unique(r.begin(), r.end()), r.end());
    return r;
}

bool TVocabularioEmbalagem::EhTransporte(const QString& termo) const
{
    return Contem(Transporte, termo);
}

bool TVocabularioEmbalagem::EhProduto(const QString& termo) const
{
    return Contem(Produto, termo);
}

namespace uFatorEmbalagem {

// Only ASCII letters change case; accented letters stay as typed.
QString NormalizarTexto(const QString& texto)
{
    return MaiusculasAscii(texto.trimmed());
}

// Stops at the first character that is not an ASCII letter: "CX12" gives "CX", while "12CX" gives
// an empty text.
QString LetrasIniciais(const QString& texto)
{
    QString r;
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if (u >= 'a' && u <= 'z')
            r.append(QChar(u - 32));
        else if (u >= 'A' && u <= 'Z')
            r.append(c);
        else
            break;
    }
    return r;
}

bool EhUnidadeEmbalagem(const QString& unidade)
{
    const QString letras = LetrasIniciais(NormalizarTexto(unidade));
    if (letras.isEmpty() || Contem(UnidadesPeca(), letras)) return false;
    return Contem(UnidadesEmbalagem(), letras);
}

// Returns 0 when the unit tells no factor. A dozen is 12 whatever follows its letters; otherwise
// the digits must form one run at the end: "CX12" gives 12, "CX12UN" gives 0.
int FatorPelaUnidade(const QString& unidade)
{
    const QString u = NormalizarTexto(unidade);
    const QString letras = LetrasIniciais(u);
    if (letras == QLatin1String("DZ") || letras == QLatin1String("DUZIA") || letras == QLatin1String("DUZIAS"))
        return 12;
    QString digitos;
    for (const QChar c : u) {
        const bool digito = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (digito)
            digitos.append(c);
        else if (!digitos.isEmpty())
            return 0;
    }
    // Nine digits at most always fit an int, so toInt cannot overflow before the range is checked.
    if (digitos.isEmpty() || digitos.size() > 9) return 0;
    const int n = digitos.toInt();
    return n >= 2 && n <= 500 ? n : 0;
}

// Tries the patterns in order, looking at the first match of each. A number outside 2 to 500 does
// not end the search: in "C/1 CX 24" the second pattern finds 1, which is refused, and the third
// finds 24.
int FatorPelaDescricao(const QString& descricao)
{
    static const QRegularExpression padroes[] = {
        Padrao(R"([/\-]\s*0*(\d{1,3})\s*[/\-]\s*UN\b)"),
        Padrao(R"(\bC\s*/\s*(\d{1,3})\b)"),
        Padrao(R"(\b(?:CX|PCT|FD|PC|PT|CJ)\s*[-/]?\s*(\d{1,3})\b)"),
        Padrao(R"(\b(\d{1,3})\s*X\s*\d+\s*(?:G|GR|KG|ML|L|LT|UN)?\b)"),
        Padrao(R"(\bL(\d{1,2})P\d{1,2}\b)"),
        Padrao(R"(\b(\d{1,3})\s*UN\b)"),
    };
    const QString d = NormalizarTexto(descricao);
    for (const QRegularExpression& re : padroes) {
        const QRegularExpressionMatch m = re.match(d);
        if (!m.hasMatch()) continue;
        const int n = m.captured(1).toInt();
        if (n >= 2 && n <= 500) return n;
    }
    return 0;
}

// A unit that is not a package gets the default result, whatever the quantities or the description
// say. Exato is set only when the factor comes from the invoice's own quantities.
TFatorEmbalagem DeduzirFatorEmbalagem(const QString& unidadeComercial, const QString& unidadeTributavel,
                                      const QString& descricao, double qtdTributavel, double qtdComercial)
{
    TFatorEmbalagem r;
    if (!EhUnidadeEmbalagem(unidadeComercial)) return r;
    const QString com = NormalizarTexto(unidadeComercial);
    const QString trib = NormalizarTexto(unidadeTributavel);
    if (!trib.isEmpty() && trib != com && qtdTributavel > 0 && qtdComercial > 0) {
        const double f = qtdTributavel / qtdComercial;
        const double inteiro = std::round(f);
        // 120 UN for 10 CX gives 12 and is accepted; 35 for 10 gives 3.5, which is no whole number
        // of units, and the next source is tried. The 0.001 absorbs rounding in the quantities.
        if (f >= 2 && f <= 500 && std::fabs(f - inteiro) <= 0.001) {
            r.Fator = static_cast<int>(inteiro);
            r.Fonte = TFonteFator::ffXmlTributavel;
            r.Exato = true;
            r.Explicacao = QStringLiteral("%1 com %2 %3 (informado na nota)").arg(com).arg(r.Fator).arg(trib);
            return r;
        }
    }
    if (const int e = FatorPelaUnidade(unidadeComercial); e >= 1) {
        r.Fator = e;
        r.Fonte = TFonteFator::ffUnidade;
        r.Explicacao = QStringLiteral("%1 = %2 unidades (pela unidade)").arg(com).arg(e);
        return r;
    }
    if (const int d = FatorPelaDescricao(descricao); d > 0) {
        r.Fator = d;
        r.Fonte = TFonteFator::ffDescricao;
        r.Explicacao = QStringLiteral("%1 unidades (pela descricao)").arg(d);
    }
    return r;
}

// Each list replaces the current one rather than adding to it. A list with no usable term falls
// back to the built-in one, independently of the other.
void DefinirListasUnidades(const QStringList& transporte, const QStringList& produto)
{
    const TVocabularioEmbalagem& padrao = TVocabularioEmbalagem::Padrao();
    QStringList t = TVocabularioEmbalagem::Arrumar(transporte);
    QStringList p = TVocabularioEmbalagem::Arrumar(produto);
    auto novo = std::make_shared<const TVocabularioEmbalagem>(
        TVocabularioEmbalagem{t.isEmpty() ? padrao.Transporte : t, p.isEmpty() ? padrao.Produto : p});
    // The new vocabulary is built before the lock is taken, so readers wait only for the pointer
    // to be swapped.
    QMutexLocker trava(&g_mutexVocabulario);
    g_vocabulario = std::move(novo);
}

// The returned pointer keeps its vocabulary alive even if DefinirListasUnidades installs another
// meanwhile, so one operation can work with the same lists from start to end.
std::shared_ptr<const TVocabularioEmbalagem> VocabularioAtual()
{
    {
        QMutexLocker trava(&g_mutexVocabulario);
        if (g_vocabulario) return g_vocabulario;
    }
    // The built-in vocabulary lives for the whole run: a non-owning pointer to it.
    return std::shared_ptr<const TVocabularioEmbalagem>(std::shared_ptr<void>(), &TVocabularioEmbalagem::Padrao());
}

// Compares the word as given: it must already be normalised, since "cx" does not match "CX".
bool EhTermoEmbalagem(const QString& palavra)
{
    return VocabularioAtual()->EhTransporte(palavra);
}

bool EhTermoProduto(const QString& palavra)
{
    return VocabularioAtual()->EhProduto(palavra);
}

// Only the leading letters are compared, so "M2" is recognised through "M".
bool EhUnidadeMedida(const QString& unidade)
{
    return Contem(UnidadesMedida(), LetrasIniciais(NormalizarTexto(unidade)));
}

// Tells whether a word is a measure, a product term or a packaging mark, in that order, and the
// first two end the classification. A mark needs every part between separators to be a transport
// term, a number or both together. "CX/12" is a mark with term and number, "12UN" a mark with a
// number only, and "12ABC" no mark.
TClassePalavra ClassificarPalavra(const QString& palavra, const TVocabularioEmbalagem& vocabulario)
{
    static const QRegularExpression medida =
        Padrao(R"(^\d+(?:[.,]\d+)?\s*(?:G|GR|GRS|KG|KGS|MG|ML|L|LT|LTS|CM|MM|MT)$)");
    static const QRegularExpression separadores = Padrao(R"([/\-.,]+)");
    static const QRegularExpression numero =
        Padrao(R"(^(?:C\s*\d{0,4}|0*\d{1,4}|0*\d{1,4}\s*X\s*0*\d{1,4}|0*\d{1,4}\s*(?:UN|UND|UNID)|0*\d{1,4}(?:[.,]\d{1,3})?)$)");
    static const QRegularExpression numeroLetras = Padrao(R"(^0*\d{1,4}[A-Z]+$)");
    static const QRegularExpression numeroInicial = Padrao(R"(^0*\d{1,4})");

    TClassePalavra c;
    QString w = NormalizarTexto(palavra);
    const auto borda = [](QChar ch) {
        return ch == QLatin1Char(',') || ch == QLatin1Char('-') || ch == QLatin1Char('.') || ch == QLatin1Char('/');
    };
    qsizetype ini = 0, fim = w.size();
    while (ini < fim && borda(w.at(ini))) ++ini;
    while (fim > ini && borda(w.at(fim - 1))) --fim;
    // Punctuation is removed at the edges only, so "1,5L" keeps its comma and is tested as a
    // measure before the split would break it in two.
    w = w.mid(ini, fim - ini);
    c.Vazia = w.isEmpty();
    c.Medida = !c.Vazia && medida.match(w).hasMatch();
    if (c.Vazia || c.Medida) return c;
    c.TermoProduto = vocabulario.EhProduto(w);
    if (c.TermoProduto) return c;
    c.Marcacao = true;
    const QStringList partes = w.split(separadores, Qt::SkipEmptyParts);
    for (const QString& parte : partes) {
        const QString p = parte.trimmed();
        if (p.isEmpty()) continue;
        if (vocabulario.EhTransporte(p)) {
            c.TemTermoEmbalagem = true;
        } else if (numero.match(p).hasMatch()) {
            // The number pattern also accepts a lone "C", as in "C/12"; it is allowed in a mark
            // but does not count as a number.
            if (std::any_of(p.cbegin(), p.cend(), [](QChar ch) { return ch.isDigit(); })) c.TemNumero = true;
        } else if (numeroLetras.match(p).hasMatch()) {
            // "12CX" loses its digits and "CX" is looked up, giving both the term and the number.
            const QString resto = QString(p).remove(numeroInicial);
            if (vocabulario.EhTransporte(resto)) {
                c.TemTermoEmbalagem = true;
                c.TemNumero = true;
            } else {
                c.Marcacao = false;
            }
        } else {
            c.Marcacao = false;
        }
    }
    return c;
}

// Drops a word only when it holds both a transport term and a number: "REFRI CX/12 COLA" becomes
// "REFRI COLA". In "CX 12" neither word qualifies alone, and CortarCaudaEmbalagem deals with the
// pair at the end of a text. If nothing would remain, the text is returned as it came.
QString RemoverMarcacaoEmbalagem(const QString& texto, const TVocabularioEmbalagem& vocabulario)
{
    QStringList mantidas;
    for (const TPalavra& p : SepararPalavras(texto)) {
        const TClassePalavra c = ClassificarPalavra(p.texto, vocabulario);
        if (!(c.Marcacao && c.TemTermoEmbalagem && c.TemNumero)) mantidas.append(p.texto);
    }
    const QString r = mantidas.join(QLatin1Char(' '));
    return r.trimmed().isEmpty() ? texto : r;
}

// Walks back from the last word until a measure, a product term or an ordinary word stops it, and
// cuts at the leftmost transport term reached. "REFRI COLA 2L CX 12" passes 12, marks CX and stops
// at 2L, leaving "REFRI COLA 2L ". Numbers alone never cause a cut.
QString CortarCaudaEmbalagem(const QString& texto, const TVocabularioEmbalagem& vocabulario)
{
    const QVector<TPalavra> palavras = SepararPalavras(texto);
    qsizetype corte = -1;
    for (auto it = palavras.crbegin(); it != palavras.crend(); ++it) {
        const TClassePalavra c = ClassificarPalavra(it->texto, vocabulario);
        if (c.Vazia) continue;
        if (c.Medida || c.TermoProduto || !c.Marcacao) break;
        if (c.TemTermoEmbalagem) corte = it->inicio;
    }
    return corte >= 0 ? texto.left(corte) : texto;
}

QString RemoverEmbalagemDaDescricao(const QString& descricao, const QString& unidade)
{
    // The temporary shared_ptr lives until the call returns, so the reference stays valid
    // throughout.
    return RemoverEmbalagemDaDescricao(descricao, unidade, *VocabularioAtual());
}

// Repeats word removal, tail cut and patterns, then tidies what they left behind. `unidade`
// matters only for a package followed by a weight: sold by KG, "LINGUICA CX 5KG" becomes
// "LINGUICA"; sold by UN, it stays whole.
QString RemoverEmbalagemDaDescricao(const QString& descricao, const QString& unidade,
                                    const TVocabularioEmbalagem& vocabulario)
{
    // A package word followed by a weight or volume (CX 5KG), dropped when the product sells by measure.
    static const QRegularExpression pacoteComPeso = Padrao(
        R"(\s*\b(?:CX|CJ|FD|FDO|DP|PCT|PT|PAC|CT|SC|BD|KIT|CXA|SACO)\s*[-/]?\s*0*\d{1,3}(?:[.,]\d{1,3})?\s*(?:KGS|KG|GRS|GR|G|LTS|LT|L|ML)\b)");
    // The order matters. The measure pattern runs first to save the weight of one unit, and the
    // chain runs before the pair, which would take "12X30" out of "2X12X30" and leave "2X". The
    // lookahead for a decimal part keeps "12X1,5" from being cut down to ",5".
    static const struct
    {
        QRegularExpression re;
        QString troca;
    } trocas[] = {
        // 20X40G keeps 40G
        {Padrao(R"(\s*(?<!\d)\d{1,3}(?:[.,]\d{1,3})?(?:\s*X\s*\d{1,3}(?:[.,]\d{1,3})?)*\s*X\s*(\d+(?:[.,]\d{1,3})?\s*(?:KGS|KG|GRS|GR|G|LTS|LT|L|ML|MT|CM|MM))\b)"),
         QStringLiteral(" \\1")},
        {Padrao(R"(\s*(?<!\d)\d{1,3}(?:\s*X\s*\d+){2,}\b(?![.,]\d))"), {}},
        {Padrao(R"(\s*(?<!\d)\d{1,3}\s*X\s*\d+\b(?![.,]\d))"), {}},
        {Padrao(R"(\s*(?<!\d)\d{1,3}\s*UN\b)"), {}},
        {Padrao(R"(\s*\bC\s*/\s*\d{1,3}\b)"), {}},
        {Padrao(R"(\s*\bL(?:V|EVE)?\s*\d{1,3}\s*P(?:G|AGUE)?\s*\d{1,3}\b)"), {}},
    };
    static const QRegularExpression arrumacao[] = {
        Padrao(R"(\s+X\s+\d+\b)"),
        Padrao(R"(\s*[-,/]\s*$)"),
        Padrao(R"(^\s*[-,/]\s*)"),
    };
    static const QRegularExpression espacos = Padrao(R"(\s{2,})");

    const QString entrada = descricao.trimmed();
    if (entrada.isEmpty()) return {};
    const bool porMedida = EhUnidadeMedida(unidade);
    QString t = entrada;
    // One pass can expose marks for the next: "REFRI COLA CX 6X30X20" first loses the numbers, and
    // only then is CX at the end, where the tail cut removes it. Three passes are the limit.
    for (int passo = 0; passo < 3; ++passo) {
        const QString antes = t;
        t = CortarCaudaEmbalagem(RemoverMarcacaoEmbalagem(t, vocabulario), vocabulario);
        if (porMedida) t = Substituir(t, pacoteComPeso);
        for (const auto& troca : trocas) t = Substituir(t, troca.re, troca.troca);
        if (t == antes) break;
    }
    // Tidying runs only if something was removed, so an untouched description keeps its own
    // punctuation and inner spaces.
    if (t != entrada) {
        for (const QRegularExpression& re : arrumacao) t = Substituir(t, re);
        t = Substituir(t, espacos, QStringLiteral(" "));
    }
    t = t.trimmed();
    // Fewer than 6 characters are taken as too little to identify the product: "BIS CX/12" would
    // shrink to "BIS", so the trimmed original is returned.
    return t.size() < 6 ? entrada : t;
}

} // namespace uFatorEmbalagem
